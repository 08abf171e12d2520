// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Paints a stand-in of the list window once, offscreen, from its own layout and with rows of
// common text: the first list window of a fresh process then finds its fonts, its style's
// drawing and the glyphs of ordinary text ready, which took a third of its first frame. Meant for
// the idle time after the program's first frame; nothing of it stays but those caches.
void warmListWindowPainting();
