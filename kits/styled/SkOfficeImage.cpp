/*
 * Implements the hint description, the picture control, the picture items and the named-picture
 * container. Assign copies picture contents into the receiver's own picture, so each object keeps
 * the picture it created. The control repaints whenever its picture changes or Center or Stretch
 * change, and places the picture through PictureRect. Outside design mode it tracks whether the
 * mouse is over it. The container finds pictures by name.
 */
#include "kits/styled/SkOfficeImage.h"

QString VersionText(std::uint32_t v) {
    return QStringLiteral("%1.%2.%3.%4").arg(v >> 24).arg((v >> 16) & 0xFF).arg((v >> 8) & 0xFF).arg(v & 0xFF);
}

TSkHintInfo::TSkHintInfo(QObject* parent) : TPersistent(parent), picture_(new TGDIPPicture(this)) {}

void TSkHintInfo::Assign(const TPersistent* source) {
    auto* s = qobject_cast<const TSkHintInfo*>(source);
    // A source of another type, a null source or the hint itself is ignored, with no error.
    if (!s || s == this) return;
    title_ = s->title_;
    notes_ = s->notes_;
    showHelp_ = s->showHelp_;
    picture_->Assign(s->picture_);
    WideTitle = s->WideTitle;
    WideNotes = s->WideNotes;
}

TSkOfficeImage::TSkOfficeImage(IComponent* owner, QWidget* parent)
    : TCustomControl(owner, parent), hint_(new TSkHintInfo(this)), picture_(new TGDIPPicture(this)) {
    // SetPicture and designer edits change the picture in place through Assign, so this connection
    // is what repaints the control after such a change.
    connect(picture_, &TPersistent::changed, this, [this] { Invalidate(); });
    SetShowHint(false);
    // Keeps the current position and gives a new control a default size of 128 by 128.
    SetBounds(Left(), Top(), 128, 128);
}

TSkOfficeImage::~TSkOfficeImage() = default;

void TSkOfficeImage::SetCenter(bool v) {
    if (v == center_) return;
    center_ = v;
    Invalidate();
}

void TSkOfficeImage::SetStretch(bool v) {
    if (v == stretch_) return;
    stretch_ = v;
    Invalidate();
}

// Copies the given picture's contents and keeps the owned object. The control repaints even when p
// is its own picture.
void TSkOfficeImage::SetPicture(TGDIPPicture* p) {
    if (p != picture_) picture_->Assign(p);
    Invalidate();
}

TRect TSkOfficeImage::PictureRect() {
    // Must run first, so that Width and Height report the loaded picture's size.
    picture_->GetImageSizes();
    if (stretch_) return ClientRect();
    int x = 0, y = 0;
    // A centred picture is offset by half the spare room: 100 pixels wide in a 128-pixel control
    // gives x = 14, and 200 wide gives x = -36, so it overhangs both sides equally.
    if (center_) {
        x = (Width() - picture_->Width()) / 2;
        y = (Height() - picture_->Height()) / 2;
    }
    return Bounds(x, y, picture_->Width(), picture_->Height());
}

void TSkOfficeImage::DrawPicture(TCanvas* canvas) {
    if (!picture_->Empty()) {
        picture_->Draw(canvas, PictureRect());
    } else if (HasState(TComponentState::csDesigning)) {
        canvas->Pen()->SetColor(TColorOf(0xFF0000));
        canvas->Pen()->SetStyle(psDot);
        canvas->Brush()->SetStyle(bsClear);
        canvas->Rectangle(ClientRect());
    }
}

void TSkOfficeImage::Paint() {
    // A windowless picture control: no background of its own, the parent shows around the picture.
    DrawPicture(Canvas());
}

void TSkOfficeImage::enterEvent(QEnterEvent* e) {
    TCustomControl::enterEvent(e);
    // The base handler always runs, but in design mode neither the flag nor the events change.
    if (HasState(TComponentState::csDesigning)) return;
    mouseInControl_ = true;
    onMouseEnter_(this);
}

void TSkOfficeImage::leaveEvent(QEvent* e) {
    TCustomControl::leaveEvent(e);
    if (HasState(TComponentState::csDesigning)) return;
    mouseInControl_ = false;
    onMouseLeave_(this);
}

TPictureItem::TPictureItem(TCollection* collection) : TCollectionItem(collection), picture_(new TSkGDIPPicture(this)) {}

void TPictureItem::Assign(const TPersistent* source) {
    auto* s = qobject_cast<const TPictureItem*>(source);
    // Unlike TSkHintInfo::Assign, a source of another type is an error here and throws.
    if (!s) throw std::bad_cast();
    name_ = s->name_;
    tag_ = s->tag_;
    picture_->Assign(s->picture_);
}

TGDIPPictureContainer::TGDIPPictureContainer(IComponent* owner) : TComponent(owner), items_(new TPictureCollection(this)) {}

void TGDIPPictureContainer::SetItems(TPictureCollection* items) {
    // A null collection and the container's own collection are both ignored.
    if (items && items != items_) items_->Assign(items);
}

TSkGDIPPicture* TGDIPPictureContainer::FindPicture(const QString& name) const {
    for (int i = 0; i < items_->Count(); ++i) {
        TPictureItem* item = items_->GetItem(i);
        // A linear search: the first item whose name matches, ignoring case, wins, so later
        // duplicates are never found.
        if (item->Name().compare(name, Qt::CaseInsensitive) == 0) return item->Picture();
    }
    return nullptr;
}
