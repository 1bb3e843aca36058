#pragma once

// The four kinds of control the form layer has: a label, a push button, an answer button that
// draws its caption in its font's colour, and a picture-only speed button. Each is placed by
// Left/Top/Width/Height, shown by Visible, with a Caption, a font of its own and a click event,
// and each belongs to the form it was made on, which frees it. They do only what this program
// asks of them: layout, anchoring and data binding are not here.
//
// Free of any toolkit. Each implementation of the form layer (Qt Widgets on the desktops, HTML
// elements in the browser) defines the functions declared here without a body, and the Peer: the
// widget or element that shows a control. What a control holds is held here, never read back
// from its peer; the peer shows it.

#include "image.h"
#include "look.h"

#include <functional>
#include <memory>
#include <string>

class TForm;

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TControl : public TObject {
public:
    // What shows the control on the screen; defined by the implementation.
    class Peer;

    ~TControl() override;

    TForm* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Visible() const { return visible_; }
    const TFont& Font() const { return font_; }
    // The place in the form's keyboard order, or -1 where the control takes no focus.
    int TabOrder() const { return tabOrder_; }

    void SetName(const std::string& name);
    void SetLeft(int left);
    void SetTop(int top);
    void SetBounds(int left, int top, int width, int height);
    void SetVisible(bool visible);
    void SetFont(const TFont& font);
    void SetTabOrder(int place);
    // The language of the control's caption, as a BCP 47 tag ("de", "ru"), so that a screen
    // reader speaks it in its own voice.
    void SetLanguage(const std::string& language);
    // What a screen reader says of the control besides its caption; an unchanged text is not set
    // again, so a screen reader hears of no change.
    void SetDescription(const std::string& description);
    const std::string& Description() const { return description_; }

    // Runs the click event, as a user's click on the control does.
    void Click()
    {
        if (OnClick)
            OnClick(this);
    }

    TNotifyEvent OnClick;

    Peer& peer() const { return *peer_; }

protected:
    // The control belongs to `owner` from now on and lies above every control made before it.
    explicit TControl(TForm* owner);

    TForm* owner_;
    std::unique_ptr<Peer> peer_;
    std::string name_;
    std::string language_;
    std::string description_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    TFont font_;
    int tabOrder_ = -1;
};

// A line of static text on the form's colour, in its font's colour. It sizes itself to its
// caption, growing to the right from Left; where the implementation measures the text only later
// (once the window is on its way to the screen), Width and Height follow then.
class TLabel : public TControl {
public:
    explicit TLabel(TForm* owner);
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

private:
    std::string caption_;
};

// The standard push button. Its caption takes the face, size and style of its font but the
// system's button-text colour. It takes the keyboard focus; Space, Enter and Return press it when
// it has the focus.
class TButton : public TControl {
public:
    explicit TButton(TForm* owner);
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

protected:
    struct AnswerKind {};
    TButton(TForm* owner, AnswerKind);

private:
    std::string caption_;
};

// A push button that draws its caption itself, centred, in its font's colour, clipped to the
// button's fixed size.
class TBitBtn : public TButton {
public:
    explicit TBitBtn(TForm* owner);
};

// A picture without a caption, known to a screen reader by its name. It takes neither the focus
// nor clicks: they fall to the form.
class TSpeedButton : public TControl {
public:
    // The picture's top-left pixel lies GlyphInset pixels left of and above the button's, which
    // centres a 32 x 32 picture on the 23 x 22 marks; what lies outside the button is not seen.
    static constexpr int GlyphInset = 4;

    explicit TSpeedButton(TForm* owner);
    // The picture is shared: the button keeps a reference to it, which must outlive the button.
    void SetGlyph(const TImage& glyph);
    const TImage* Glyph() const { return glyph_; }
    void SetAccessibleName(const std::string& name);
    const std::string& AccessibleName() const { return accessibleName_; }

private:
    const TImage* glyph_ = nullptr;
    std::string accessibleName_;
};
