#include "elements.h"

#include <emscripten/emscripten.h>

TControl::Peer::Peer(TForm* owner, ElementKind kind, TControl* control)
    : kind(kind), element(lorvante_control(owner->peer().element, static_cast<int>(kind), control))
{
}

TControl::Peer::~Peer() { lorvante_free(element); }

TForm::Peer::Peer() : element(lorvante_window()) {}

TForm::Peer::~Peer() { lorvante_free(element); }

// What the page calls: a click on a control's element (a pointer, a key or a screen reader's press
// of a button), and the exercise's end, once the click that closed the window has run to its end.
extern "C" {

EMSCRIPTEN_KEEPALIVE void lorvante_click(TControl* control) { control->Click(); }

EMSCRIPTEN_KEEPALIVE void lorvante_ended() { TApplication::Peer::end(); }

}
