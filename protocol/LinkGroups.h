// The link group of a channel: the one rule every editing path uses to decide which channels an
// edit of one channel reaches.
#pragma once

#include <cstdint>

namespace kova::protocol {

// Mask of the group that channel c (0-7 inputs, 8-15 outputs) belongs to; bit i stands for the
// i-th channel of c's kind. maskOf(ch) gives a channel's stored link mask. A channel whose own
// mask holds its own bit leads its group (or stands alone) and its mask is the answer; otherwise
// the first lower channel of its kind whose mask holds it is the leader. A channel that no mask
// holds stands alone: the answer is its own bit, so that an edit reaches that channel and no
// other group.
template <class MaskOf>
int LinkGroupMask(int c, MaskOf&& maskOf) {
    const int base = c < 8 ? 0 : 8;
    const int k = c - base;
    const int bit = 1 << k;
    const int own = int(maskOf(c)) & 0xFFFF;
    if (own & bit) return own;
    for (int i = 0; i < k; ++i) {
        const int m = int(maskOf(base + i)) & 0xFFFF;
        if (m & bit) return m;
    }
    return bit;
}

// Calls fn(channel) for every channel of c's kind whose bit is set in groupMask, ascending.
template <class Fn>
void ForEachInGroup(int c, int groupMask, Fn&& fn) {
    const int base = c < 8 ? 0 : 8;
    for (int i = 0; i < 8; ++i)
        if (groupMask & (1 << i)) fn(base + i);
}

}  // namespace kova::protocol
