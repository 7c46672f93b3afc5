// The OPC link without the library (the usual case) and with a fake one, and theme schemes.
#include <gtest/gtest.h>

#include "tests/kits/instruments/IkFakeOpc.h"
#include "tests/kits/instruments/IkTestSupport.h"

#include "kits/instruments/base/IkRegister.h"
#include "kits/instruments/leds/IkLed.h"
#include "platform/gui/WindowDefinition.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <memory>

namespace {

using iktest::ErrorOf;
using iktest::FakeOpc;
using iktest::LibraryScope;

TEST(IkOpc, WithoutTheLibraryNothingBinds) {
    // The test requires that no library is installed; LibraryScope in the other tests clears it on
    // exit.
    ASSERT_FALSE(OPCLibraryLoaded());
    TIkLedRound led;
    const int i = led.OPCAddItem();
    TIkOPCItem* item = led.OPCItem(i);
    item->SetPropertyName("Active");
    item->SetServerName("Server");
    item->SetItemName("Lamp1");
    // Loaded with no library leaves the item idle, with signal handle 0.
    item->Loaded();
    EXPECT_FALSE(item->Active());
    EXPECT_EQ(item->SignalHandle(), 0);
    item->SetData(QVariant(true));
    // q is preset to 5 to show that GetDataNow returns an invalid value and leaves the quality
    // out-parameter untouched.
    uint16_t q = 5;
    EXPECT_FALSE(item->GetDataNow(q).isValid());
    EXPECT_EQ(q, 5);
    // Nothing is sent, so the call returns false, and no library error is recorded.
    EXPECT_FALSE(led.OPCOutputData("Active", QVariant(true)));
    EXPECT_TRUE(GetOPCLastCallError().isEmpty());
    // Only index 0 exists, so index 3 raises the out-of-bounds error with the index in the
    // message.
    EXPECT_EQ(ErrorOf([&] { led.OPCItem(3); }), "List index out of bounds (3)");

    TIkOPCManager manager;
    // Without a library no manager is the first instance.
    EXPECT_FALSE(manager.FirstInstance());
    EXPECT_EQ(manager.Width(), 28);
    // The group is still added locally, at index 0 with library handle 0. The name lookup ignores
    // case, so "g1" finds "G1".
    EXPECT_EQ(manager.GroupAdd("G1", "Local", "Srv", 250), 0);
    EXPECT_EQ(manager.GetGroup(0)->DLLGroupHandle, 0);
    EXPECT_EQ(manager.GetGroupIndex("g1"), 0);
    // Operations that need the library raise the not-found error, whereas GroupDelete below just
    // removes the local group.
    EXPECT_EQ(ErrorOf([&] { manager.GetGroup(0)->SetUpdateRate(500); }), "Vomrek OPC DLL Not Found.");
    EXPECT_EQ(ErrorOf([&] { manager.CloseAllServerConnections(); }), "Vomrek OPC DLL Not Found.");
    manager.GroupDelete(0);
    EXPECT_EQ(manager.GroupCount(), 0);
    EXPECT_EQ(ErrorOf([&] { manager.ExplorerShow(); }), "Vomrek OPC DLL Not Found.");
    // ExplorerShow creates the explorer window before it raises, leaving the window hidden.
    ASSERT_NE(manager.Explorer(), nullptr);  // created, not shown
    EXPECT_FALSE(manager.Explorer()->isVisible());
}

TEST(IkOpc, PresentLibraryFeedsTheBoundProperty) {
    FakeOpc fake;
    LibraryScope scope(fake.Library());
    TIkLedRectangle led;
    TIkOPCItem* item = led.OPCItem(led.OPCAddItem());
    item->SetPropertyName("CenterLabelText");
    item->SetItemName("Caption");
    // Activate needs a server or a group name; with neither, SignalAdd is never called and the
    // handle stays 0.
    item->Activate();  // neither group nor server: nothing registered
    EXPECT_EQ(item->SignalHandle(), 0);
    item->SetServerName("Srv");
    item->Activate();
    // 7 is the first handle the fake hands out.
    ASSERT_EQ(item->SignalHandle(), 7);
    EXPECT_EQ(fake.signals_[7].requested, 8);  // a string property asks for strings
    EXPECT_TRUE(item->Active());

    int notified = -1;
    led.OnNewOPCData = TIndexObjectEvent([&](int index) { notified = index; });
    // Deliver stores the value and calls NewData. The item copies the string into CenterLabelText,
    // fires OnNewOPCData with item index 0, and takes the fake's fixed timestamp.
    fake.Deliver(7, QVariant(QStringLiteral("Limit #13")));
    EXPECT_EQ(led.CenterLabelText(), QStringLiteral("Limit #13"));
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(item->TimeStamp(), 45000.5);
    fake.Deliver(7, QVariant(QStringLiteral("bad")), 0x40);  // quality not good: not applied
    EXPECT_EQ(led.CenterLabelText(), QStringLiteral("Limit #13"));

    // Sending: the change that came from OPC is not sent back, the next one is.
    TIkOPCItem* active = led.OPCItem(led.OPCAddItem());
    active->SetPropertyName("Active");
    active->SetServerName("Srv");
    active->SetItemName("Lamp");
    active->Activate();
    std::vector<bool> results;
    // Inside the change caused by OPC data, the first OPCOutputData call is suppressed and returns
    // false. The second call sends and returns true, so exactly one send is recorded.
    led.SetOnChange(TNotifyEvent([&](QObject*) {
        results.push_back(led.OPCOutputData("active", QVariant(led.Active())));
        results.push_back(led.OPCOutputData("active", QVariant(led.Active())));
    }));
    fake.Deliver(active->SignalHandle(), QVariant(1));
    EXPECT_TRUE(led.Active());
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    ASSERT_EQ(fake.sent.size(), 1u);
    // The property name is matched without regard to case; this send is the second one recorded.
    EXPECT_TRUE(led.OPCOutputData("ACTIVE", QVariant(false)));  // a change of the user's
    ASSERT_EQ(fake.sent.size(), 2u);
    EXPECT_EQ(fake.sent[0].first, active->SignalHandle());
    // Removing all items calls SignalRemove for each handle, emptying the fake's map.
    led.OPCRemoveAllItems();
    EXPECT_TRUE(fake.signals_.empty());
}

TEST(IkOpc, ScaleOffsetAndQuality) {
    FakeOpc fake;
    LibraryScope scope(fake.Library());
    TIkLedRound led;
    TIkOPCItem* item = led.OPCItem(led.OPCAddItem());
    item->SetPropertyName("UpdateFrameRate");
    item->SetGroupName("G");
    item->SetItemName("x");
    item->Activate();
    // Each case gives the delivered value, the scalar and offset in force, and the Data read back.
    // 2.5 × 2 + 1 = 6.0; 3 × 0.5 = 1.5 rounds to 2; 5 × 0.5 = 2.5 rounds to even, 2. The string
    // "7" passes through unscaled.
    struct Case {
        QVariant in;
        double scalar, offset;
        QVariant out;
    } cases[] = {
        {QVariant(2.5), 2, 1, QVariant(6.0)},
        {QVariant(3), 0.5, 0, QVariant(2)},   // rounding to even
        {QVariant(5), 0.5, 0, QVariant(2)},
        {QVariant(QStringLiteral("7")), 2, 1, QVariant(QStringLiteral("7"))},
    };
    for (const Case& c : cases) {
        item->SetScalar(c.scalar);
        item->SetOffset(c.offset);
        fake.Deliver(item->SignalHandle(), c.in);
        EXPECT_EQ(item->Data(), c.out) << c.in.toString().toStdString();
    }
    // The last delivery, the string "7", reached the bound numeric property as 7.
    EXPECT_EQ(led.UpdateFrameRate(), 7);
    // 0xC0 counts as good quality and 0x40 does not.
    fake.Deliver(item->SignalHandle(), QVariant(1), 0xC0);
    EXPECT_TRUE(item->QualityGood());
    fake.Deliver(item->SignalHandle(), QVariant(1), 0x40);
    EXPECT_FALSE(item->QualityGood());
    // With AutoError on and the last quality bad, the lamp shows its error state.
    item->SetAutoError(true);
    EXPECT_TRUE(led.ErrorActive());
}

TEST(IkOpc, MissingExportsErrorsAndThreads) {
    FakeOpc fake;
    // Declared before the managers: the library made from it below is the current one when they
    // are destroyed, and their destructors still call it.
    FakeOpc withServers;
    LibraryScope scope(fake.Library());
    TIkLedRound led;
    TIkOPCItem* item = led.OPCItem(led.OPCAddItem());
    item->SetPropertyName("Active");
    item->SetServerName("Srv");
    item->SetItemName("x");
    item->Activate();
    // The fake table has no SignalSuspend, so the call raises an error naming the missing
    // function.
    EXPECT_EQ(ErrorOf([&] { item->UpdateSuspend(); }), "Function \"SignalSuspend\" not found in \"libvomrekopc.so\".");
    // A non-empty last-call error string from the library becomes the raised message; it is
    // cleared so later calls succeed.
    fake.lastError = "Server busy";
    EXPECT_EQ(ErrorOf([&] { item->UpdateResume(); }), "Server busy");
    fake.lastError.clear();


    // The fake's ManagerCreated returns true only for the first live manager.
    TIkOPCManager first, second;
    EXPECT_TRUE(first.FirstInstance());
    EXPECT_FALSE(second.FirstInstance());
    EXPECT_EQ(first.GroupAdd("G", "Local", "S", 100), 0);
    // The library handle comes from the fake's GroupAdd: 100 plus 0 live groups.
    EXPECT_EQ(first.GetGroup(0)->DLLGroupHandle, 100);
    EXPECT_EQ(first.GetGroupByHandle(100), first.GetGroup(0));
    QString updated;
    first.OnAfterGroupUpdate = TEvent<QObject*, QString>([&](QObject*, QString name) { updated = name; });
    // AfterGroupUpdate maps a library handle to its group and passes that group's name to the
    // handler. The unknown handle 999 passes an empty name.
    first.AfterGroupUpdate(100);
    EXPECT_EQ(updated, QStringLiteral("G"));
    first.AfterGroupUpdate(999);
    EXPECT_TRUE(updated.isEmpty());

    TIkOpcLibrary lib = withServers.Library();
    lib.ServerConnectionGetCount = [] { return 2; };
    lib.ServerConnectionGetName = [](int i) { return QStringLiteral("Server %1").arg(i); };
    // Replaces the current library while first and second still exist. Their destructors then call
    // into withServers, hence its earlier declaration.
    SetOPCLibrary(lib);
    TIkOPCManager third;
    third.ExplorerShow();
    QTreeWidget* tree = third.Explorer()->Tree();
    // The explorer tree gets two top-level entries. The second lists one child per server
    // connection the library reports, here 2.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Servers Connections"));
    EXPECT_EQ(tree->topLevelItem(1)->childCount(), 2);
    EXPECT_EQ(third.Explorer()->windowTitle(), QStringLiteral("Vomrek OPC Explorer"));
}

TEST(IkOpc, WindowDefinitionsHoldItemsAndGroups) {
    RegisterInstrumentKit();
    const QString text = QStringLiteral(R"(object iledInA: TIkLedRound
  OPCItems = <
    item
      PropertyName = 'Active'
      ServerName = 'Srv'
      ItemName = 'Lamp1'
      UpdateRate = 250
    end
    item
      PropertyName = 'ActiveColor'
      AutoConnect = False
    end>
end
)");
    {
        std::unique_ptr<IComponent> c(CreateComponentFromText(text, QStringLiteral("test.kdf"), QString()));
        auto* led = dynamic_cast<TIkLedRound*>(c.get());
        ASSERT_NE(led, nullptr);
        ASSERT_EQ(led->OPCItemCount(), 2);
        EXPECT_EQ(led->OPCItem(0)->UpdateRate(), 250);
        // The first scope has no library, so items are read but stay inactive.
        EXPECT_FALSE(led->OPCItem(0)->Active());  // no library: loads, stays idle
        EXPECT_FALSE(led->OPCItem(1)->AutoConnect());
    }
    FakeOpc fake;
    LibraryScope scope(fake.Library());
    std::unique_ptr<IComponent> c(CreateComponentFromText(text, QStringLiteral("test.kdf"), QString()));
    auto* led = dynamic_cast<TIkLedRound*>(c.get());
    ASSERT_NE(led, nullptr);
    // With a library, AutoConnect items activate once read. Item 1 has AutoConnect False, so only
    // one signal exists, registered with rate 250.
    EXPECT_TRUE(led->OPCItem(0)->Active());  // AutoConnect: activated once read
    EXPECT_EQ(fake.signals_.size(), 1u);
    EXPECT_EQ(fake.signals_.begin()->second.rate, 250);

    std::unique_ptr<IComponent> m(CreateComponentFromText(QStringLiteral(R"(object OPCManager1: TIkOPCManager
  Groups = <
    item
      Name = 'Fast'
      UpdateRate = 100
    end>
end
)"),
                                                          QStringLiteral("test.kdf"), QString()));
    auto* manager = dynamic_cast<TIkOPCManager*>(m.get());
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GroupCount(), 1);
    EXPECT_EQ(manager->GetGroup(0)->UpdateRate(), 100);
    // A group read from a definition is registered with the library and gets a non-zero handle.
    EXPECT_NE(manager->GetGroup(0)->DLLGroupHandle, 0);
}

// One category, "Colours", holding one scheme, "Red". CRLF line ends are used, and the label text
// has leading and trailing spaces to check they are kept.
const char* kScheme =
    "<?xml version=\"1.0\"?>\r\n<SchemeTypes>\r\n<SchemeType>\r\n<Name>Colours</Name>\r\n"
    "<Scheme>\r\n<Name>Red</Name>\r\n<Properties>\r\n<ActiveColor>255</ActiveColor>\r\n"
    "<CenterLabelFont.Color>255</CenterLabelFont.Color>\r\n<CenterLabelText> spaced </CenterLabelText>\r\n"
    "<Active>True</Active>\r\n</Properties>\r\n</Scheme>\r\n</SchemeType>\r\n</SchemeTypes>\r\n";

TEST(IkThemes, SchemeFilesLoadAndApply) {
    QTemporaryDir dir;
    const QString saved = QDir::currentPath();
    // Scheme files are looked up in the current directory, so the test switches to the temporary
    // one and restores the old path at the end.
    QDir::setCurrent(dir.path());
    auto write = [&](const char* name, const QByteArray& text) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("TIkLedRectangle.xml", kScheme);
    // The "User" file adds its schemes after the built-in ones and marks them as user schemes.
    write("TIkLedRectangleUser.xml", QByteArray(kScheme).replace("<Name>Red</Name>", "<Name>Mine</Name>"));
    TIkLedRectangle led;
    led.LoadThemes();
    ASSERT_EQ(led.GetThemeCategoryCount(), 1);
    EXPECT_EQ(led.GetThemeCategoryName(0), QStringLiteral("Colours"));
    ASSERT_EQ(led.GetThemeCategorySchemeCount(0), 2);
    EXPECT_EQ(led.GetThemeCategorySchemeName(0, 1), QStringLiteral("Mine"));
    EXPECT_FALSE(led.GetThemeCategorySchemeIsUser(0, 0));
    EXPECT_TRUE(led.GetThemeCategorySchemeIsUser(0, 1));
    EXPECT_EQ(ErrorOf([&] { led.GetThemeCategorySchemeName(0, 2); }), "List index out of bounds (2)");
    led.ApplyScheme(0, 0);
    EXPECT_EQ(led.ActiveColor(), clRed);
    EXPECT_EQ(led.CenterLabelFont()->Color(), clRed);
    EXPECT_EQ(led.CenterLabelText(), QStringLiteral(" spaced "));
    EXPECT_TRUE(led.Active());

    // Indenting the Scheme element is enough for the loader to reject the file as malformed.
    write("TIkLedRectangle.xml", QByteArray(kScheme).replace("\r\n<Scheme>", "\r\n  <Scheme>"));
    EXPECT_EQ(ErrorOf([&] { led.LoadThemes(); }), "Error Loading Scheme. XML File Malformed");
    QDir::setCurrent(saved);
}

// A scheme file holding a NUL byte is no text file: refused as malformed, wherever the NUL is
// (after a complete document too), and the themes stay as they were; so does a malformed file.
TEST(IkThemes, SchemeFilesWithANulAreRefusedAndChangeNothing) {
    QTemporaryDir dir;
    const QString saved = QDir::currentPath();
    QDir::setCurrent(dir.path());
    auto write = [&](const char* name, const QByteArray& text) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    write("TIkLedRectangle.xml", kScheme);
    TIkLedRectangle led;
    led.LoadThemes();
    ASSERT_EQ(led.GetThemeCategoryCount(), 1);
    const QByteArray nul(1, '\0');
    // Five bad variants are tried: a NUL after the document, a NUL before it, all NULs, a NUL
    // inside a name, and an indented Scheme. Each is refused, and the single "Red" scheme loaded
    // earlier survives.
    for (const QByteArray& bad : {QByteArray(kScheme) + nul, nul + QByteArray(kScheme), QByteArray(4096, '\0'),
                                  QByteArray(kScheme).replace("<Name>Red</Name>", "<Name>Red" + nul + "</Name>"),
                                  QByteArray(kScheme).replace("\r\n<Scheme>", "\r\n  <Scheme>")}) {
        write("TIkLedRectangleUser.xml", bad);
        EXPECT_EQ(ErrorOf([&] { led.LoadThemes(); }), "Error Loading Scheme. XML File Malformed");
        ASSERT_EQ(led.GetThemeCategoryCount(), 1);
        ASSERT_EQ(led.GetThemeCategorySchemeCount(0), 1);
        EXPECT_EQ(led.GetThemeCategorySchemeName(0, 0), QStringLiteral("Red"));
    }
    QDir::setCurrent(saved);
}

}  // namespace

TEST(IkOpc, ItemOperationsByIndex) {
    FakeOpc fake;
    auto library = fake.Library();
    // The fake table gains a SignalSuspend export, so suspend and resume work on this item.
    library.SignalSuspend = [&fake](int h) { fake.signals_[h].suspended = true; };
    LibraryScope scope(library);
    TIkLedRectangle led;
    const int i = led.OPCAddItem();
    led.SetOPCItemPropertyName(i, QStringLiteral("CenterLabelText"));
    led.SetOPCItemServerName(i, QStringLiteral("Srv"));
    led.SetOPCItemItemName(i, QStringLiteral("Caption"));
    led.SetOPCItemComputerName(i, QStringLiteral("Box"));
    led.SetOPCItemUpdateRate(i, 250);
    led.SetOPCItemAutoConnect(i, false);
    EXPECT_EQ(led.GetOPCItemServerName(i), "Srv");
    EXPECT_EQ(led.GetOPCItemComputerName(i), "Box");
    EXPECT_EQ(led.GetOPCItemItemName(i), "Caption");
    EXPECT_EQ(led.GetOPCItemPropertyName(i), "CenterLabelText");
    EXPECT_EQ(led.GetOPCItemUpdateRate(i), 250);
    EXPECT_FALSE(led.GetOPCItemAutoConnect(i));
    // Explicit activation works even though AutoConnect is off, and registers the item with rate
    // 250.
    led.OPCItemActivate(i);
    ASSERT_TRUE(led.OPCItem(i)->Active());
    const int h = led.OPCItem(i)->SignalHandle();
    EXPECT_EQ(fake.signals_[h].rate, 250);
    led.OPCItemUpdateSuspend(i);
    EXPECT_TRUE(fake.signals_[h].suspended);
    led.OPCItemUpdateResume(i);
    EXPECT_FALSE(fake.signals_[h].suspended);
    fake.Deliver(h, QVariant(QStringLiteral("x")));
    EXPECT_EQ(led.GetOPCItemData(i).toString(), "x");
    EXPECT_EQ(led.GetOPCItemQuality(i), 0xC0);
    EXPECT_EQ(led.GetOPCItemTimeStamp(i), 45000.5);
    // Writing data by index sends it through SignalSendData.
    led.SetOPCItemData(i, QVariant(QStringLiteral("out")));
    ASSERT_FALSE(fake.sent.empty());
    EXPECT_EQ(fake.sent.back().second.toString(), "out");
    led.OPCItemDeactivate(i);
    EXPECT_FALSE(led.OPCItem(i)->Active());
    EXPECT_EQ(ErrorOf([&] { led.OPCItemActivate(5); }), "List index out of bounds (5)");
    // The picture as a JPEG image: the same bytes as the locked export, the same range check.
    EXPECT_EQ(led.GetJPEGImage(80, false), led.GetBytesJPEG(80, false));
    // Compression 0 lies outside 1 to 100 and raises the range error.
    EXPECT_EQ(ErrorOf([&] { led.GetJPEGImage(0, true); }), "Compression must be in the range of 1-100");
}
