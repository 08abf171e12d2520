// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class Form1;
class Form2;

namespace service {
struct Module1;
}

// "Delete Selected DMs": after a Yes, one delete request per checked row in row order, an honest
// report of what failed, then back to the login window.
void deleteSelectedMessages(Form2 &form2, Form1 &form1, service::Module1 &module);
