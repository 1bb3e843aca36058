#pragma once

// A top-level window whose outer frame (title bar and borders included) stands at a given place
// and size on the screen, in a colour and a font of its own, holding the controls made on it. It
// frees them when it goes. Where the windowing system frames the window, the implementation fits
// the client area to the frame; it lays out nothing inside. When it is first shown, the control
// first in the keyboard order has the focus.
//
// Free of any toolkit: the implementation defines the functions declared here without a body,
// and the Peer, the native window or page element that shows the form.

#include "controls.h"
#include "look.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TForm : public TObject {
public:
    class Peer;

    TForm();
    ~TForm() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    // For controls without a font of their own.
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);
    // The outer frame on the screen, title bar and borders included.
    void SetOuterBounds(int left, int top, int width, int height);
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Closes the window; the main form's close ends the application.
    void Close();
    // Has a screen reader speak `text` now, without moving the focus or changing what shows, even
    // when it is the text said last.
    void Announce(const std::string& text);
    // Tells whatever grades the run from outside (a learning platform that runs the browser's
    // page) the latest grading: `right` of `outOf` answers right, and whether that passes. Where
    // nothing outside grades it, as on the desktops, nothing goes anywhere.
    void ReportResult(int right, int outOf, bool passed);

    // The controls made on the form, in the order they were made, which is the stacking order:
    // a later one lies above an earlier one.
    const std::vector<TControl*>& Controls() const { return controls_; }
    TControl* FindControl(std::string_view name) const
    {
        for (TControl* control : controls_)
            if (control->Name() == name)
                return control;
        return nullptr;
    }

    Peer& peer() const { return *peer_; }

private:
    friend class TControl;

    std::unique_ptr<Peer> peer_;
    std::vector<TControl*> controls_;  // owned: freed, last first, before the peer goes
    std::string caption_;
    TColor color_ = TColor::clBlack;
    TFont font_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};
