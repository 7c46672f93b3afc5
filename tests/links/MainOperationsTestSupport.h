#pragma once
// Fixture of the multi-step operation and file transfer tests: the recording main window share
// with the hooks of those operations filled (file dialogs answer with prepared paths), and a
// simulated processor over TCP or a pseudo-terminal, driven in virtual time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "protocol/PresetFile.h"
#include "tests/links/MainLinksTestSupport.h"

namespace kova::links::test {

class OpsMain : public RecordingMain {
public:
    using RecordingMain::RecordingMain;
    // The link threads call virtual members: they must have ended before this object goes.
    ~OpsMain() override {
        hidChannel.close();
        CloseLinks();
    }

    std::optional<std::string> openPath, savePath, unitSavePath;

    std::optional<std::string> AskOpenFileName(std::string_view filter) override {
        events.push_back("ask open " + std::string(filter));
        return openPath;
    }
    std::optional<std::string> AskSaveFileName(std::string_view filter) override {
        events.push_back("ask save " + std::string(filter));
        return savePath;
    }
    std::optional<std::string> RunSaveUnitDialog() override {
        events.push_back("ask save unit");
        return unitSavePath;
    }
    void ProgressSetPosition(int p) override {
        lastProgress = p;
        events.push_back("position " + std::to_string(p));
    }
    void ProgressSetMax(int m) override { events.push_back("max " + std::to_string(m)); }
    void ProgressShow() override { events.push_back("progress shown modeless"); }
    void ProgressHide() override { events.push_back("progress hidden"); }
    void DisableMainWindow() override { events.push_back("disabled"); }
    void EnableMainWindow() override { events.push_back("enabled"); }
    void ShowPresetNumberLabel(const std::string& t) override { events.push_back("number " + t); }
    void ShowPresetNameLabel(const std::string& t) override { events.push_back("name " + t); }
    void SetMemoryModeChecked(int tag) override { events.push_back("checked " + std::to_string(tag)); }
    void ClearEqSelection() override { events.push_back("eq selection cleared"); }
    void RepaintResponsePlots() override { events.push_back("plots repainted"); }
    void SetStorePresetRowName(int row, std::string_view) override {
        events.push_back("store row " + std::to_string(row));
    }
    void RefreshAllControls() override { events.push_back(UiUpdateGuard ? "refresh guarded" : "refresh"); }

    // Events recorded since index from.
    std::vector<std::string> Since(std::size_t from) const {
        return {events.begin() + static_cast<std::ptrdiff_t>(std::min(from, events.size())), events.end()};
    }
};

inline Bytes ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const Bytes& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class OperationsTest : public ::testing::Test {
protected:
    platform::VirtualClock clock;
    std::unique_ptr<sim::SimProcessor> proc;
    std::unique_ptr<ProcessorLog> log;
    std::unique_ptr<sim::SimTcpServer> server;
    std::unique_ptr<sim::SimPty> pty;
    std::unique_ptr<OpsMain> main;
    std::filesystem::path dir;
    std::size_t handshakeFrames = 0;

    void SetUp() override {
        main = std::make_unique<OpsMain>(clock);
        char tmpl[] = "/tmp/kova-ops-XXXXXX";
        dir = ::mkdtemp(tmpl);
    }
    void TearDown() override {
        main.reset();
        server.reset();
        pty.reset();
        log.reset();
        proc.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    void MakeProcessor() {
        proc = std::make_unique<sim::SimProcessor>();
        log = std::make_unique<ProcessorLog>(*proc);
    }
    // Stores the processor's live settings, changed by edit, as preset p (directly, before any
    // link exists).
    void StoreOnProcessor(int p, const std::function<void(protocol::ParameterBlock&)>& edit, const char* name) {
        auto block = proc->Parameters();
        edit(block);
        proc->SetParameters(block);
        protocol::PresetNameArray n{};
        std::fill(n.begin(), n.end(), ' ');
        std::copy_n(name, std::min<std::size_t>(std::strlen(name), n.size()), n.begin());
        proc->HandleFrame(Frame(protocol::CM_MCS_PRESETNAME(1, n)));
        proc->HandleFrame(Frame(protocol::CM_MCS_CMD(1, protocol::CMD_STORE_PRESET, p)));
    }
    // Connects over TCP (serial = false) or the pseudo-terminal and waits for the handshake.
    void Connect(bool serial) {
        if (serial) {
            pty = std::make_unique<sim::SimPty>(*proc);
            std::string error;
            ASSERT_TRUE(pty->Start(&error)) << error;
            main->ComPortName = pty->SlavePath();
            main->ConnectCom();
        } else {
            server = std::make_unique<sim::SimTcpServer>(*proc);
            std::string error;
            ASSERT_TRUE(server->Start("127.0.0.1", 0, &error)) << error;
            main->ClientSocket.SetPort(server->Port());
            main->ConnectNet();
        }
        ASSERT_TRUE(WaitFor([&] { return main->LevelPollEnabled(); }));
        // The handshake ends with a keep-alive; wait until the processor has it and the link
        // is idle, so that what follows starts from a quiet link.
        ASSERT_TRUE(WaitFor([&] { return !log->Codes().empty() && log->Codes().back() == 18 && !Link()->Busy(); }));
        main->StopLevelPoll();
        handshakeFrames = log->Codes().size();
    }
    LLink* Link() const { return main->ActiveLink(); }
    bool Idle() const { return Link() && !Link()->Busy(); }
    // Frames the processor received after the handshake (hex lines), and their codes.
    std::vector<std::string> After() const {
        auto r = log->Received();
        return {r.begin() + static_cast<std::ptrdiff_t>(std::min(handshakeFrames, r.size())), r.end()};
    }
    std::vector<int> CodesAfter() const {
        auto c = log->Codes();
        return {c.begin() + static_cast<std::ptrdiff_t>(std::min(handshakeFrames, c.size())), c.end()};
    }
    static std::string Hex(const Bytes& b) { return protocol::ToHex(b); }
};

}  // namespace kova::links::test
