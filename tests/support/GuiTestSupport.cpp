#include "tests/support/GuiTestSupport.h"

namespace kovatest {
QImage RenderAndSave(QWidget* w, const QString& name) {
    QImage img = RenderWidget(w);
    SaveTestImage(img, name);
    return img;
}
}  // namespace kovatest
