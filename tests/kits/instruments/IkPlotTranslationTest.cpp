// The translation list: order through loads and saves, lookups, file format and errors.
#include <gtest/gtest.h>

#include "kits/instruments/base/IkPropertyFile.h"
#include "kits/instruments/plot/IkPlotTranslation.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

QStringList Entries(const TIkPlotTranslationManager& m) {
    QStringList out;
    for (int i = 0; i < m.Count(); ++i) out << m.Item(i)->OriginalString() + "->" + m.Item(i)->ReplacementString();
    return out;
}

// Writes the bytes unchanged, line endings included; if the file cannot be opened, the ASSERT
// returns only from this helper, so the calling test goes on and fails at its own checks.
void WriteRaw(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(IkPlotTranslation, NewestFirstAndLookup) {
    TIkPlotTranslationManager m;
    // Each Add puts the new entry at index 0 and returns that index; both entries start with
    // "Unknown" as source and replacement.
    EXPECT_EQ(m.Add(), 0);
    EXPECT_EQ(m.Add(), 0);
    EXPECT_EQ(Entries(m), (QStringList{"Unknown->Unknown", "Unknown->Unknown"}));
    m.Item(1)->SetOriginalString("Edit...");
    m.Item(1)->SetReplacementString("A");
    m.Item(0)->SetOriginalString("Edit...");
    m.Item(0)->SetReplacementString("B");
    // Two entries share a source and the one at index 0, the newer, wins; the look-up is
    // case-sensitive, and a source with no entry comes back as given.
    EXPECT_EQ(m.FindReplacement("Edit..."), QStringLiteral("B"));
    EXPECT_EQ(m.FindReplacement("edit..."), QStringLiteral("edit..."));
    m.Delete(0);
    EXPECT_EQ(m.FindReplacement("Edit..."), QStringLiteral("A"));
    m.Clear();
    EXPECT_EQ(m.Count(), 0);
}

TEST(IkPlotTranslation, OrderSurvivesLoadSaveLoad) {
    QTemporaryDir dir;
    const QString file = dir.filePath("t.txt"), again = dir.filePath("u.txt");
    // Four CRLF lines, each with a tab between source and replacement; "Edit..." appears twice so
    // that newest-wins can be checked across a load.
    WriteRaw(file, "a\tx\r\nb\ty\r\nEdit...\tone\r\nEdit...\ttwo\r\n");
    TIkPlotTranslationManager m;
    m.LoadFromFile(file);
    const QStringList loaded = Entries(m);
    // The file's last line lands at index 0, so the list is the file reversed and the later
    // "Edit..." line wins.
    EXPECT_EQ(loaded, (QStringList{"Edit...->two", "Edit...->one", "b->y", "a->x"}));
    EXPECT_EQ(m.FindReplacement("Edit..."), QStringLiteral("two"));
    m.SaveToFile(again);
    QFile f(again);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Saving walks from the oldest entry to the newest, so the written file is the loaded one,
    // byte for byte.
    EXPECT_EQ(f.readAll(), QByteArray("a\tx\r\nb\ty\r\nEdit...\tone\r\nEdit...\ttwo\r\n"));
    m.LoadFromFile(again);
    EXPECT_EQ(Entries(m), loaded);
    EXPECT_EQ(m.FindReplacement("Edit..."), QStringLiteral("two"));
    // The window definition's items round-trip the same way.
    TIkPlotTranslationManager n;
    n.ReadFromStream(m.WriteToStream());
    EXPECT_EQ(Entries(n), loaded);
    EXPECT_TRUE(n.DoWriteToStream());
}

TEST(IkPlotTranslation, LineFormat) {
    QTemporaryDir dir;
    const QString file = dir.filePath("t.txt");
    // Only the first tab splits a line: a later tab stays in the replacement, an empty source is
    // kept, spaces are not trimmed, and lines ending in a bare LF load too.
    WriteRaw(file, "a\tx\tz\n\tempty source\nsp ace \t trailing \n");
    TIkPlotTranslationManager m;
    m.LoadFromFile(file);
    EXPECT_EQ(Entries(m), (QStringList{"sp ace -> trailing ", "->empty source", "a->x\tz"}));
}

TEST(IkPlotTranslation, BadFileLeavesTheListAlone) {
    QTemporaryDir dir;
    TIkPlotTranslationManager m;
    m.Add();
    m.Item(0)->SetOriginalString("keep");
    const QString bad = dir.filePath("bad.txt");
    // The second line has no tab, so the load fails after one valid line has already been read.
    WriteRaw(bad, "a\tx\r\nno tab here\r\nb\ty\r\n");
    try {
        m.LoadFromFile(bad);
        FAIL();
    } catch (const EIkError& e) {
        EXPECT_STREQ(e.what(), "Error Loading Data - Invalid Format - Tab Deliminator Missing");
    }
    // The "a->x" line read before the bad one was not kept: the list holds only what it held
    // before the load.
    EXPECT_EQ(Entries(m), QStringList{"keep->Unknown"});
    try {
        m.LoadFromFile(dir.filePath("missing.txt"));
        FAIL();
    } catch (const EIkError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Error Loading Data - "));
    }
    EXPECT_EQ(m.Count(), 1);
    try {
        m.SaveToFile(dir.filePath("no/such/dir.txt"));
        FAIL();
    } catch (const EIkError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Error Saving Translation Data - "));
    }
}

TEST(IkPlotTranslation, HandlersAreRequiredAndNotified) {
    // A null insert handler throws too; only the remove handler's message is checked, below.
    EXPECT_THROW(TIkPlotTranslationManager(TNotifyEvent(), TNotifyEvent([](QObject*) {})), EIkError);
    try {
        TIkPlotTranslationManager(TNotifyEvent([](QObject*) {}), TNotifyEvent());
        FAIL();
    } catch (const EIkError& e) {
        EXPECT_STREQ(e.what(), "OnRemove event handler can not be null");
    }
    int inserts = 0, removes = 0;
    TIkPlotTranslationManager* mp = nullptr;
    {
        TIkPlotTranslationManager m(TNotifyEvent([&](QObject* s) {
                                        ++inserts;
                                        if (mp) mp->NotificationInsert(s);
                                    }),
                                    TNotifyEvent([&](QObject* s) {
                                        ++removes;
                                        if (mp) mp->NotificationRemove(s);
                                    }));
        mp = &m;
        // The manager's own insert comes during construction, before mp is set, so it is counted
        // but not routed back.
        EXPECT_EQ(inserts, 1);  // the manager itself
        m.Add();
        m.Add();
        EXPECT_EQ(m.Count(), 2);
        EXPECT_EQ(inserts, 3);
        mp = nullptr;  // a master that no longer routes: Clear still ends
        m.Clear();
        EXPECT_EQ(m.Count(), 0);
    }
    // Two removes come from Clear's two entries and the third from the manager as it leaves the
    // block.
    EXPECT_EQ(removes, 3);
}

// A long list (its look-ups go through an index of first matches) keeps the order of a load and
// the first match of the newest entry through saves, renames, deletes anywhere, an entry deleted
// on its own, and a clear, which frees the newest entry first.
TEST(IkPlotTranslation, LongListKeepsItsOrderAndFirstMatch) {
    QTemporaryDir dir;
    const QString file = dir.filePath("long.txt"), again = dir.filePath("again.txt");
    QByteArray bytes;
    // Line i maps "s" + (i % 100) to "r" + i, so each source appears ten times and r<i> sits at
    // index 999 - i after the load; the newest s7 is r907.
    for (int i = 0; i < 1000; ++i) bytes += QStringLiteral("s%1\tr%2\r\n").arg(i % 100).arg(i).toLatin1();
    WriteRaw(file, bytes);
    QStringList removed;
    TIkPlotTranslationManager* mp = nullptr;
    TIkPlotTranslationManager m(TNotifyEvent([&](QObject* s) {
                                    if (mp) mp->NotificationInsert(s);
                                }),
                                TNotifyEvent([&](QObject* s) {
                                    if (auto* o = qobject_cast<TIkPlotTranslationObject*>(s)) removed << o->OriginalString();
                                    if (mp) mp->NotificationRemove(s);
                                }));
    mp = &m;
    m.LoadFromFile(file);
    ASSERT_EQ(m.Count(), 1000);
    EXPECT_EQ(Entries(m).first(), QStringLiteral("s99->r999"));
    EXPECT_EQ(Entries(m).last(), QStringLiteral("s0->r0"));
    EXPECT_EQ(m.FindReplacement("s7"), QStringLiteral("r907"));
    EXPECT_EQ(m.FindReplacement("s77"), QStringLiteral("r977"));
    EXPECT_EQ(m.FindReplacement("none"), QStringLiteral("none"));
    m.SaveToFile(again);
    QFile f(again);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);

    // A renamed entry is found by its new source at once, an older one no longer hides it.
    m.Item(990)->SetOriginalString("s7");  // r9, older than every other s7
    // Item 990 is r9, now an s7; r907 is newer and still wins.
    EXPECT_EQ(m.FindReplacement("s7"), QStringLiteral("r907"));
    // Item 0 is r999, formerly s99, so s99 now falls back to r899.
    m.Item(0)->SetOriginalString("s7");  // r999, the newest
    EXPECT_EQ(m.FindReplacement("s7"), QStringLiteral("r999"));
    EXPECT_EQ(m.FindReplacement("s99"), QStringLiteral("r899"));
    m.Delete(0);
    EXPECT_EQ(m.FindReplacement("s7"), QStringLiteral("r907"));
    EXPECT_EQ(m.Count(), 999);
    // Deleted in the middle (r907 is the 92nd newest now), or on its own (r807).
    ASSERT_EQ(m.Item(91)->ReplacementString(), QStringLiteral("r907"));
    // Deleting index 0 moved r907 from index 92 to 91; removing it leaves r807 as the newest s7.
    m.Delete(91);
    EXPECT_EQ(m.FindReplacement("s7"), QStringLiteral("r807"));
    ASSERT_EQ(m.Item(190)->ReplacementString(), QStringLiteral("r807"));
    // r807 started at index 192 and two newer entries are gone; deleting the object itself also
    // takes it out of the list.
    delete m.Item(190);
    EXPECT_EQ(m.Count(), 997);
    EXPECT_EQ(m.FindReplacement("s7"), QStringLiteral("r707"));
    // Indexes 89 to 91 run from r909 to r906, with r907 missing.
    EXPECT_EQ(Entries(m).mid(89, 3), (QStringList{"s9->r909", "s8->r908", "s6->r906"}));
    // A new entry goes in front and is found first.
    EXPECT_EQ(m.Add(), 0);
    m.Item(0)->SetOriginalString("s7");
    m.Item(0)->SetReplacementString("new");
    EXPECT_EQ(m.FindReplacement("s7"), QStringLiteral("new"));
    removed.clear();
    m.Clear();
    EXPECT_EQ(m.Count(), 0);
    EXPECT_EQ(m.FindReplacement("s7"), QStringLiteral("s7"));
    // The 997 loaded entries that are left, plus the one added.
    ASSERT_EQ(removed.size(), 998);
    // Newest first: the added "s7", then r998 and r997, whose sources are s98 and s97.
    EXPECT_EQ(removed.mid(0, 3), (QStringList{"s7", "s98", "s97"}));
    EXPECT_EQ(removed.last(), QStringLiteral("s0"));
    // Clearing mp keeps the manager's own remove, when it is destroyed at the end of the test,
    // from being routed back into it.
    mp = nullptr;
}

}  // namespace
