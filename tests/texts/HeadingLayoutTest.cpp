// The band-table headings measured in the UI font (pinned DejaVu Sans 11 px with WenQuanYi Micro
// Hei for Chinese): every word of a Chinese heading is centred where the English word is, and
// both languages rendered over a stand-in of the band table's rows.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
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
    ASSERT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Sans")) << "the pinned UI font is missing";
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

namespace {

// A stand-in for the rows of a channel's EQ band table, laid out as the band table lays out its
// rows (column width W = (width - 68) / 5, row height H = (height - 31) / rows): number label,
// frequency, Q and gain boxes, type list and BYPASS button, with the catalogue's type and bypass
// names of the language. The heading label stands directly above it, at the same left edge.
class BandTableStandIn {
public:
    struct Column {
        int left;
        int right;
    };

    BandTableStandIn(const TextCatalog& catalog, const char* headingKey, int rows, int width, int height) {
        heading = new QLabel(Text(catalog, headingKey), &form);
        heading->setFont(UiFont());
        heading->adjustSize();
        heading->move(kLeft, 4);
        form.resize(std::max(width, heading->width()) + 2 * kLeft, height + 30);
        form.SetColor(clBtnFace);

        auto* table = new TPkGroupBox(nullptr, &form);
        table->SetGroupStyle(PkCommon::gsCustom);
        table->SetBounds(kLeft, 22, width, height);
        TFont tableFont;
        tableFont.SetHeight(13);  // the forms' 13-pixel font
        table->SetFont(&tableFont);

        const int w = (width - 68) / 5;
        const int h = (height - 15 - 16) / rows;
        columns = {{12, 32}, {40, 40 + w}, {w + 48, 2 * w + 48}, {2 * w + 56, 3 * w + 56},
                   {3 * w + 64, 4 * w + 72}, {4 * w + 78, 5 * w + 64}};
        QStringList types;
        for (int i = 0; i < 7; ++i) types << Text(catalog, ("SID_EQ_TYPE" + std::to_string(i)).c_str());
        const char* freqs[] = {"63.5Hz", "250.0Hz", "1.00KHz", "2.51KHz", "4.00KHz", "8.00KHz", "12.70KHz"};
        const char* qs[] = {"1.26", "0.71", "2.00", "1.26", "4.50", "0.71", "1.26"};
        const char* gains[] = {"-3dB", "0dB", "1.5dB", "0dB", "-6dB", "2dB", "0dB"};
        // Every type name appears in some table: the all-pass names in both row counts.
        const int rowType[7] = {0, 5, 6, 1, 2, 3, 4};
        for (int r = 0; r < rows; ++r) {
            const int top = 15 + h * r + 8;
            auto* number = new TPkLabel(nullptr, table);
            number->SetCaption(QString::number(r + 1));
            number->SetAutoSize(false);
            number->SetBounds(12, top, 20, 16);
            for (int c = 0; c < 3; ++c) {
                auto* box = new QLineEdit(QString::fromLatin1(c == 0 ? freqs[r] : c == 1 ? qs[r] : gains[r]), table);
                box->setGeometry(columns[c + 1].left, top - 1, w, 21);
            }
            // A drop-down list keeps the height its font gives it.
            auto* type = new TPkComboBox(nullptr, table);
            type->SetStyle(PkComboEnums::csDropDownList);
            type->SetBounds(columns[4].left, top - 1, w + 8, 21);
            type->SetItemsList(types);
            type->SetItemIndex(rowType[r]);
            typeLists.push_back(type);
            auto* bypass = new TPkButton(nullptr, table);
            bypass->SetBounds(columns[5].left, top - 1, w - 14, 21);
            bypass->SetCaption(Text(catalog, "SID_EQ_BYPASS"));
            bypass->SetColor(clSilver);
        }
    }

    // A column's span in the heading label's coordinates.
    Column HeadingColumn(std::size_t i) const { return columns[i]; }

    static constexpr int kLeft = 8;
    TForm form;
    QLabel* heading = nullptr;
    std::vector<TPkComboBox*> typeLists;

private:
    std::vector<Column> columns;
};

struct HeadingCase {
    const char* key;
    int rows;
    int width;
    int height;
    bool spacedForThisTable;  // the heading's spacing was made for this row count
    const char* picture;
};

// The effect channel's 5-row table, the outputs' 7-row tables, and the inputs' 5-row tables,
// which show the outputs' heading.
const HeadingCase kHeadingCases[] = {
    {"SID_EFF_EQ_TITLE", 5, 452, 260, true, "effect_5rows"},
    {"SID_EQ_PARAM_TITLE", 7, 536, 266, true, "output_7rows"},
    {"SID_EQ_PARAM_TITLE", 5, 452, 260, false, "input_5rows"},
};

}  // namespace

TEST(TableHeadings, RenderOverTheBandTableRowsInBothLanguages) {
    for (const HeadingCase& hc : kHeadingCases) {
        for (const bool chinese : {false, true}) {
            const TextCatalog& catalog = chinese ? SimplifiedCatalog() : EnglishCatalog();
            SCOPED_TRACE(std::string(hc.picture) + (chinese ? " zh" : " en"));
            BandTableStandIn standIn(catalog, hc.key, hc.rows, hc.width, hc.height);
            const QImage image = kovatest::RenderAndSave(
                &standIn.form, QStringLiteral("texts/heading_%1_%2").arg(hc.picture, chinese ? "zh" : "en"));
            ASSERT_FALSE(image.isNull());

            const auto words = WordCentres(standIn.heading->text(), standIn.heading->font());
            ASSERT_EQ(words.size(), 6u);
            for (std::size_t i = 0; i < words.size(); ++i) {
                const auto column = standIn.HeadingColumn(i);
                const bool over = words[i].centre >= column.left && words[i].centre <= column.right;
                if (hc.spacedForThisTable) {
                    EXPECT_TRUE(over) << words[i].text.toStdString() << " centred at " << words[i].centre
                                      << ", column " << column.left << ".." << column.right;
                }
            }
            // Every type name fits the text field of its list, beside the arrow.
            for (TPkComboBox* list : standIn.typeLists) {
                QComboBox* inner = list->Inner();
                QStyleOptionComboBox option;
                option.initFrom(inner);
                option.editable = inner->isEditable();
                const QRect field =
                    inner->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, inner);
                EXPECT_LE(QFontMetrics(inner->font()).horizontalAdvance(list->Text()), field.width())
                    << list->Text().toStdString();
            }
        }
    }
}
