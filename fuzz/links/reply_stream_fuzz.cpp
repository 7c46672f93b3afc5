// Bytes from a processor: the assembler cuts them into frames (never more than a frame's worth
// collected), and every frame goes through the reply dispatch and the handshake handlers, which
// must drop what is too short or malformed without reading past it.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

#include "links/FrameAssembler.h"
#include "links/TfmMainLinks.h"

using namespace kova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::VirtualClock clock;
    static auto main = std::make_unique<links::TfmMainLinks>(clock);
    if (size < 2) return 0;
    // The first byte picks the state the replies meet; the second the operation in progress and
    // the preset slot it has reached.
    static constexpr int kPending[] = {
        links::PENDING_NONE,        links::PENDING_RECALL,      links::PENDING_STORE,
        links::PENDING_FACTORY_RESET, links::PENDING_PRESET_READ, links::PENDING_UNIT_SLOT,
        links::PENDING_REREAD,      links::PENDING_PANEL_LOCK,  links::PENDING_STORE_CONFIRM,
        links::PENDING_UNIT_DOWNLOAD};
    main->Online = data[0] & 1;
    main->Connecting = data[0] & 2;
    main->CurrentPreset = data[0] >> 3;
    main->PendingOperation = kPending[(data[1] & 0x0F) % std::size(kPending)];
    main->ReadPresetSlot = data[1] >> 4;
    main->DownloadSlot = data[1] >> 4;
    links::FrameAssembler assembler(data[0] & 4 ? links::FrameAssembler::ZeroLength::DeliverAt8
                                                : links::FrameAssembler::ZeroLength::Discard);
    assembler.Feed({data + 2, size - 2}, [&](std::span<const std::uint8_t> frame) {
        if (frame.size() > 263) __builtin_trap();
        links::LinkMessage m;
        m.Msg = links::WM_LINK_FRAME;
        m.Frame.assign(frame.begin(), frame.end());
        main->HandleReply(m);
    });
    if (assembler.Pending() > 263) __builtin_trap();
    return 0;
}
