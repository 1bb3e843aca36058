// The form as the page's window: an element of the client area's size in the form's colour, which
// holds the controls' elements. The browser draws no frame around it, so the client area is the
// whole outer size.
#include "form.h"

#include "elements.h"

#include <algorithm>

namespace {

int rgbValue(TColor color)
{
    const TRgb rgb = rgbOf(color, {0, 0, 0});
    return rgb.r << 16 | rgb.g << 8 | rgb.b;
}

}  // namespace

TForm::TForm() : peer_(std::make_unique<Peer>()) { SetColor(color_); }

TForm::~TForm()
{
    for (auto control = controls_.rbegin(); control != controls_.rend(); ++control)
        delete *control;
    controls_.clear();
}

void TForm::SetCaption(const std::string& caption)
{
    caption_ = caption;
    lorvante_title(caption.c_str());
}

void TForm::SetColor(TColor color)
{
    color_ = color;
    lorvante_color(peer_->element, rgbValue(color));
}

void TForm::SetFont(const TFont& font)
{
    font_ = font;
    lorvante_font(peer_->element, rgbValue(font.Color), font.Height, font.Bold, font.Italic);
}

void TForm::SetOuterBounds(int left, int top, int width, int height)
{
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    // A page cannot place itself on the screen: only the size counts, and the browser's own
    // window gives it no frame.
    lorvante_place(peer_->element, 0, 0, width, height);
}

void TForm::Close()
{
    if (!peer_->open)
        return;
    peer_->open = false;
    lorvante_close(peer_->element);
}

void TForm::Announce(const std::string& text) { lorvante_announce(text.c_str()); }

void TForm::ReportResult(int right, int outOf, bool passed) { lorvante_result(right, outOf, passed); }
