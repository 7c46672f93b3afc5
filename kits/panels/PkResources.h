// The panel kit's own pictures (button faces and a background) under resources/pictures/panels.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>

#include "platform/gui/Picture.h"

namespace PkCommon {

// The picture file resources/pictures/panels/<name>.png as a streamed picture.
std::unique_ptr<TPicture> LoadPanelPicture(const QString& name);

// A plain widget that shows a picture tiled over its area: the window background that the
// transparent kit controls are shown on in the gallery, the tests and the benchmarks.
class TPkPictureBackdrop : public QWidget {
public:
    TPkPictureBackdrop(const QString& pictureName, QWidget* parent = nullptr);
    const QImage& Picture() const { return FImage; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage FImage;
};

}  // namespace PkCommon
