// The control gallery: kit libraries register their controls in their main states; the
// kova-gallery program renders each entry to <out>/<group>/<name>.png.
//
// In a kit library:
//     #include "platform/gui/Gallery.h"
//     KOVA_GALLERY_ENTRY(panels, TPkPanel_raised, 200, 80) {
//         auto* p = new TPkPanel(nullptr, parent);   // parent: the gallery's host widget
//         p->SetBevelOuter(...);
//         return p;
//     }
// and in the kit's CMakeLists.txt:  kova_gallery_add(kova_kits_panels)
// (links the library whole into kova-gallery so that the registrations run).
#pragma once

#include <QString>
#include <functional>
#include <vector>

class QWidget;

struct GalleryEntry {
    QString group;
    QString name;
    int width = 0;
    int height = 0;
    // Creates the control as a child of host, set to the state to show.
    std::function<QWidget*(QWidget* host)> create;
};

class Gallery {
public:
    static Gallery& Instance();
    void Add(GalleryEntry entry);
    const std::vector<GalleryEntry>& Entries() const { return entries_; }
    // Renders every entry (or those whose group/name contains filter) into folder; returns the
    // number of files written. Errors of one entry are reported on stderr and do not stop the rest.
    int RenderAll(const QString& folder, const QString& filter = QString());

private:
    std::vector<GalleryEntry> entries_;
};

struct GalleryRegistrar {
    GalleryRegistrar(const char* group, const char* name, int w, int h,
                     QWidget* (*create)(QWidget* parent));
};

#define KOVA_GALLERY_ENTRY(group, name, w, h)                                                   \
    static QWidget* kovaGallery_##group##_##name(QWidget* parent);                              \
    static GalleryRegistrar kovaGalleryReg_##group##_##name(#group, #name, w, h,                 \
                                                            &kovaGallery_##group##_##name);     \
    static QWidget* kovaGallery_##group##_##name(QWidget* parent)
