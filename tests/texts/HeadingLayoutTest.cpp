// The band-table headings measured in the UI font (pinned DejaVu Sans 11 px with WenQuanYi Micro
// Hei for Chinese): every word of a Chinese heading is centred where the English word is, and
// both languages rendered over a stand-in of the band table's rows.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <string>
#include <vector>

#include "kits/panels/PkButton.h"
#include "kits/panels/PkComboBox.h"
#include "kits/panels/PkLabel.h"
#include "kits/panels/PkPanels.h"
#include "platform/gui/Controls.h"
#include "platform/gui/GraphicsObjects.h"
#include "tests/support/GuiTestSupport.h"
#include "texts/TextCatalog.h"

using kova::texts::EnglishCatalog;
using kova::texts::SimplifiedCatalog;
using kova::texts::TextCatalog;

namespace {

QString Text(const TextCatalog& catalog, const char* key) { return QString::fromStdString(catalog.Text(key)); }

// The font every window starts with (Tahoma 8 pt, mapped to the pinned fonts).
QFont UiFont() { return TFont().ToQFont(); }

struct Word {
    QString text;
    double centre;  // pixels from the start of the text
};

// The blank-separated words of a text and the horizontal centre of each, in the given font.
std::vector<Word> WordCentres(const QString& text, const QFont& font) {
    const QFontMetrics fm(font);
    std::vector<Word> words;
    for (int i = 0; i < text.size();) {
        if (text[i] == QLatin1Char(' ')) {
            ++i;
            continue;
        }
        int j = i;
        while (j < text.size() && text[j] != QLatin1Char(' ')) ++j;
        const QString word = text.mid(i, j - i);
        words.push_back({word, fm.horizontalAdvance(text.left(i)) + fm.horizontalAdvance(word) / 2.0});
        i = j;
    }
    return words;
}

std::string Describe(const std::vector<Word>& words) {
    std::string s;
    for (const Word& w : words) s += w.text.toStdString() + "@" + std::to_string(w.centre) + " ";
    return s;
}

// The two headings above the band tables: the effect channel's and the channel pages'.
const char* const kHeadingKeys[] = {"SID_EFF_EQ_TITLE", "SID_EQ_PARAM_TITLE"};

}  // namespace

TEST(TableHeadings, EveryChineseWordIsCentredOnItsEnglishColumn) {
    const QFont font = UiFont();
    for (const char* key : kHeadingKeys) {
        SCOPED_TRACE(key);
        const auto en = WordCentres(Text(EnglishCatalog(), key), font);
        const auto zh = WordCentres(Text(SimplifiedCatalog(), key), font);
        ASSERT_EQ(zh.size(), en.size()) << Describe(en) << "\n" << Describe(zh);
        for (std::size_t i = 0; i < en.size(); ++i) {
            EXPECT_LE(std::abs(zh[i].centre - en[i].centre), 2.0)
                << en[i].text.toStdString() << " / " << zh[i].text.toStdString() << "\n"
                << Describe(en) << "\n" << Describe(zh);
        }
    }
}
