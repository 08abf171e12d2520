// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace platform {

// Finishes a window just built from its layout, as every window of the program is: the layout's
// fractional point sizes and self-sizing labels applied, the program's icon, and a fixed single
// border with a close box alone.
void setUpForm(QWidget &window);

} // namespace platform
