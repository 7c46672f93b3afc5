/*
 * Gallery is one process-wide list that GalleryRegistrar constructors fill during static
 * initialisation, before RenderAll is called. RenderAll builds each entry's control on an
 * off-screen host with a fixed grey background and renders it to an image. It then writes that
 * image as <folder>/<group>/<name>.png.
 */
#include "platform/gui/Gallery.h"

#include "platform/gui/Headless.h"
#include "platform/gui/ImageCodecs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <cstdio>
#include <exception>
#include <memory>

Gallery& Gallery::Instance() {
    // A function-local static is created on first use, so registrars in any translation unit can
    // add entries whatever the static initialisation order.
    static Gallery g;
    return g;
}

void Gallery::Add(GalleryEntry entry) { entries_.push_back(std::move(entry)); }

int Gallery::RenderAll(const QString& folder, const QString& filter) {
    int written = 0;
    for (const GalleryEntry& e : entries_) {
        const QString id = e.group + QLatin1Char('/') + e.name;
        // The filter is matched case-insensitively against "group/name": "panels" matches
        // "panels/TPkPanel_raised".
        if (!filter.isEmpty() && !id.contains(filter, Qt::CaseInsensitive)) continue;
        try {
            auto host = std::make_unique<QWidget>();
            host->setAttribute(Qt::WA_DontShowOnScreen, true);
            // Zero or negative sizes become 1 pixel.
            host->resize(std::max(1, e.width), std::max(1, e.height));
            QPalette pal = host->palette();
            pal.setColor(QPalette::Window, QColor(0xD4, 0xD0, 0xC8));
            host->setPalette(pal);
            host->setAutoFillBackground(true);
            QWidget* w = e.create(host.get());
            // A direct child the factory left at 1x1 or smaller is stretched to fill the host.
            // Controls with their own size keep it.
            if (w && w->parentWidget() == host.get() && w->width() <= 1 && w->height() <= 1) w->resize(host->size());
            host->show();
            const QImage img = RenderWidget(host.get());
            const QString path = QDir(folder).filePath(e.group + QLatin1Char('/') + e.name + QStringLiteral(".png"));
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            const QByteArray bytes = EncodePng(img);
            // A file counts as written only when the whole encoded buffer was stored.
            if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size()) ++written;
            else std::fprintf(stderr, "gallery: cannot write %s\n", qPrintable(path));
        } catch (const std::exception& ex) {
            // The unique_ptr has already deleted the host and its children, so the loop goes on
            // with the next entry.
            std::fprintf(stderr, "gallery: %s: %s\n", qPrintable(id), ex.what());
        }
    }
    return written;
}

GalleryRegistrar::GalleryRegistrar(const char* group, const char* name, int w, int h, QWidget* (*create)(QWidget*)) {
    Gallery::Instance().Add({QString::fromLatin1(group), QString::fromLatin1(name), w, h, create});
}
