/*
 * Loads the kit's pictures from the resource tree and shows one of them tiled as a widget
 * background. The backdrop copies the image once at construction and repaints it in image-sized
 * steps from the top-left corner.
 */
#include "kits/panels/PkResources.h"

#include <QPainter>

#include "platform/gui/WindowDefinition.h"

namespace PkCommon {

std::unique_ptr<TPicture> LoadPanelPicture(const QString& name) {
    auto p = std::make_unique<TPicture>();
    p->LoadFromFile(ResourceRoot() + QStringLiteral("/pictures/panels/") + name + QStringLiteral(".png"));
    return p;
}

TPkPictureBackdrop::TPkPictureBackdrop(const QString& pictureName, QWidget* parent) : QWidget(parent) {
    FImage = LoadPanelPicture(pictureName)->Bitmap()->Image();
}

void TPkPictureBackdrop::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (int y = 0; y < height(); y += FImage.height())
        for (int x = 0; x < width(); x += FImage.width()) p.drawImage(x, y, FImage);
}

}  // namespace PkCommon
