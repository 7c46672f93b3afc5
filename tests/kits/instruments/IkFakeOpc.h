// A fake OPC client library for the kit's tests: signals by handle, values the test delivers.
#pragma once

#include "kits/instruments/base/IkOpc.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace iktest {

// A fake library: signals by handle, values the test sets, calls recorded.
struct FakeOpc {
    // One registered signal: the arguments SignalAdd received, plus the value and quality that
    // Deliver last set. Quality starts at 0xC0, which the tests treat as good quality.
    struct Signal {
        QString computer, server, item, group;
        int rate = 0, requested = 0;
        bool suspended = false;
        IIkOPCItemCallback* callback = nullptr;
        QVariant data;
        uint16_t quality = 0xC0;
    };
    // Keyed by the handle SignalAdd returned. SignalRemove erases entries, so the map is empty
    // once every item has been removed.
    std::map<int, Signal> signals_;
    // Every SignalSendData call in order, as handle and value pairs, so tests can count the sends
    // and inspect what was sent.
    std::vector<std::pair<int, QVariant>> sent;
    // Handles start at 7 and rise by one per SignalAdd. GroupAdd returns 100 plus the number of
    // live groups, so the first group gets 100.
    int nextHandle = 7, groups = 0, managers = 0;
    QString lastError;

    // The lambdas capture this, so the FakeOpc must outlive any library installed from the
    // returned table.
    TIkOpcLibrary Library() {
        TIkOpcLibrary lib;
        lib.SignalAdd = [this](const QString& c, const QString& s, const QString& i, const QString& g, int rate, bool susp,
                               int req, IIkOPCItemCallback* cb) {
            signals_[nextHandle] = Signal{c, s, i, g, rate, req, susp, cb, {}, 0xC0};
            return nextHandle++;
        };
        lib.SignalRemove = [this](int h) { signals_.erase(h); };
        lib.SignalGetActive = [this](int h) { return signals_.count(h) > 0; };
        lib.SignalGetUpdateSuspended = [this](int h) { return signals_.count(h) && signals_[h].suspended; };
        lib.SignalSendData = [this](int h, const QVariant& v) { sent.emplace_back(h, v); };
        lib.SignalGetData = [this](int h) { return signals_[h].data; };
        // A fixed timestamp that the tests compare against TimeStamp() and GetOPCItemTimeStamp().
        lib.SignalGetTimeStamp = [](int) { return 45000.5; };
        lib.SignalGetQuality = [this](int h) { return signals_[h].quality; };
        lib.SignalGetDataNow = [](int) {};
        lib.SignalResume = [this](int h) { signals_[h].suspended = false; };
        lib.GroupAdd = [this](const QString&, const QString&, const QString&, int, IIkOPCManagerCallback*) { return 100 + groups++; };
        lib.GroupDelete = [this](int) { --groups; };
        lib.GroupSetUpdateRate = [](int, int) {};
        // Post-increment: the first manager sees 0 and gets true, and later ones get false while
        // it lives. ManagerDestroyed counts back down.
        lib.ManagerCreated = [this] { return managers++ == 0; };
        lib.ManagerDestroyed = [this] { --managers; };
        lib.GetLastCallErrorString = [this] { return lastError; };
        return lib;
    }
    // The value and quality are stored before NewData runs, so an item reading through
    // SignalGetData and SignalGetQuality inside the callback sees the new ones.
    void Deliver(int handle, const QVariant& v, uint16_t quality = 0xC0) {
        signals_[handle].data = v;
        signals_[handle].quality = quality;
        signals_[handle].callback->NewData();
    }
};

// Installs the library for this scope and clears it on exit, so a later test starts with no
// library.
struct LibraryScope {
    explicit LibraryScope(std::optional<TIkOpcLibrary> lib) { SetOPCLibrary(std::move(lib)); }
    ~LibraryScope() { SetOPCLibrary(std::nullopt); }
};

}  // namespace iktest
