// The controls as the page's elements: a label is a line of text, a push button and an answer
// button are real buttons, a speed button is its picture. Each element is written to as the
// control changes, and only where it changes.
#include "controls.h"

#include "form.h"
#include "elements.h"

namespace {

int rgbValue(TColor color)
{
    const TRgb rgb = rgbOf(color, {0, 0, 0});  // the window text of the look the page copies
    // Packs the channels as 0xRRGGBB, red highest: r 255, g 128, b 0 gives 16711680 + 32768 + 0 =
    // 16744448.
    return rgb.r << 16 | rgb.g << 8 | rgb.b;
}

}  // namespace

// The owner must not be null, as the control enters itself in its list. No peer_ exists yet: the
// derived constructor makes it, and the setters that write to the page need it.
TControl::TControl(TForm* owner) : owner_(owner) { owner->controls_.push_back(this); }

TControl::~TControl() = default;

void TControl::SetName(const std::string& name) { name_ = name; }

// Keeps the other three bounds and leaves the comparison and the page call to SetBounds.
void TControl::SetLeft(int left) { SetBounds(left, top_, width_, height_); }

void TControl::SetTop(int top) { SetBounds(left_, top, width_, height_); }

void TControl::SetBounds(int left, int top, int width, int height)
{
    // From 10, 20, 80, 25, SetLeft(10) stops here, while SetLeft(12) sends all four values. The
    // fields must therefore match what the element shows from the start.
    if (left == left_ && top == top_ && width == width_ && height == height_)
        return;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    lorvante_place(peer_->element, left, top, width, height);
}

void TControl::SetVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    lorvante_show(peer_->element, visible);
}

void TControl::SetFont(const TFont& font)
{
    // Stored and sent on every call, without a comparison; the colour goes out already resolved to
    // a plain number.
    font_ = font;
    lorvante_font(peer_->element, rgbValue(font.Color), font.Height, font.Bold, font.Italic);
}

void TControl::SetTabOrder(int place)
{
    tabOrder_ = place;
    lorvante_order(peer_->element, place);
}

void TControl::SetLanguage(const std::string& language)
{
    if (language == language_)
        return;
    language_ = language;
    lorvante_lang(peer_->element, language.c_str());
}

void TControl::SetDescription(const std::string& description)
{
    if (description == description_)
        return;
    description_ = description;
    lorvante_describe(peer_->element, description.c_str());
}

TLabel::TLabel(TForm* owner) : TControl(owner)
{
    peer_ = std::make_unique<Peer>(owner, ElementKind::Label, this);
}

void TLabel::SetCaption(const std::string& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    lorvante_text(peer_->element, caption.c_str());
}

TButton::TButton(TForm* owner) : TControl(owner)
{
    peer_ = std::make_unique<Peer>(owner, ElementKind::Button, this);
}

// The unnamed tag only selects this overload, so that a derived button gets one peer of the answer
// kind instead of a push button's.
TButton::TButton(TForm* owner, AnswerKind) : TControl(owner)
{
    peer_ = std::make_unique<Peer>(owner, ElementKind::AnswerButton, this);
}

void TButton::SetCaption(const std::string& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    lorvante_text(peer_->element, caption.c_str());
}

TBitBtn::TBitBtn(TForm* owner) : TButton(owner, AnswerKind{}) {}

TSpeedButton::TSpeedButton(TForm* owner) : TControl(owner)
{
    peer_ = std::make_unique<Peer>(owner, ElementKind::Picture, this);
}

void TSpeedButton::SetGlyph(const TImage& glyph)
{
    // Only the address is kept, so the image must outlive its use through glyph_; do not pass a
    // temporary.
    glyph_ = &glyph;
    lorvante_picture(peer_->element, glyph.argb.data(), glyph.width, glyph.height, GlyphInset);
}

void TSpeedButton::SetAccessibleName(const std::string& name)
{
    if (name == accessibleName_)
        return;
    accessibleName_ = name;
    lorvante_name(peer_->element, name.c_str());
}
