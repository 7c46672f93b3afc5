#pragma once
// The anchor of the start-up benchmarks: a plain Qt window of 2,000 label and button children,
// 1115 x 671, as a program without window definitions or control kits would make it.
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace kova::bench {

inline void MakePlainWindow(QWidget& w) {
    w.resize(1115, 671);
    for (int i = 0; i < 2000; ++i) {
        QWidget* c = (i % 2) ? static_cast<QWidget*>(new QLabel(QStringLiteral("Label %1").arg(i), &w))
                             : static_cast<QWidget*>(new QPushButton(QStringLiteral("B%1").arg(i), &w));
        c->setGeometry((i * 37) % 1080, (i * 13) % 650, 40, 18);
    }
}

}  // namespace kova::bench
