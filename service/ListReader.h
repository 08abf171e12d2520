// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/MessageBoxStyle.h"
#include "platform/xml/ResponseBody.h"
#include "service/MessageRows.h"
#include "service/Module1.h"

#include <QString>

#include <functional>

namespace service {

// Reads a list document: sets DM_Count, then for each `direct_message` stores its ID in DM_IDs
// and appends its text to the rows, with who sent it to whom and when beside it. `DM_List` is
// called at every reference to the list (the first one may load the window that holds it), after
// the element's ID is stored and before its text is read. On any failure it shows its message and
// keeps what it had done.
void ReadXMLFile(const platform::ResponseBody &strXML, Module1 &module,
                 const std::function<MessageRows &()> &DM_List,
                 const platform::MessageBoxFn &msgBox);

} // namespace service
