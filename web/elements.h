#pragma once

// The page's side of the browser's form layer: the script functions (elements.js) that make and change
// the page's elements, one call for each change, and the peers that hold the element of each
// control, form and the application. The program only writes to the page; nothing is read back.

#include "application.h"
#include "controls.h"
#include "form.h"

#include <cstdint>

// The kinds of element elements.js makes.
enum class ElementKind { Label = 0, Button = 1, AnswerButton = 2, Picture = 3 };

extern "C" {
int lorvante_window();
void lorvante_color(int element, int rgb);
int lorvante_control(int window, int kind, TControl* control);
void lorvante_free(int element);
void lorvante_place(int element, int left, int top, int width, int height);
void lorvante_show(int element, bool visible);
void lorvante_font(int element, int rgb, int height, bool bold, bool italic);
void lorvante_text(int element, const char* text);
void lorvante_lang(int element, const char* language);
void lorvante_describe(int element, const char* description);
void lorvante_name(int element, const char* name);
void lorvante_order(int element, int place);
void lorvante_picture(int element, const std::uint32_t* argb, int width, int height, int inset);
void lorvante_title(const char* title);
void lorvante_open(int window);
void lorvante_announce(const char* text);
void lorvante_result(int right, int outOf, bool passed);
void lorvante_close(int window);
}

class TControl::Peer {
public:
    Peer(TForm* owner, ElementKind kind, TControl* control);
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    const ElementKind kind;
    const int element;
};

class TForm::Peer {
public:
    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    const int element;
    bool open = false;
};

class TApplication::Peer {
public:
    // The page has taken the exercise's end: the application frees its forms, the page's
    // elements with them.
    static void end();
};
