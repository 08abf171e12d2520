// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "about/Form3.h"

#include "ui_Form3.h"

#include "config/BuildConfig.h"
#include "platform/a11y/ReadOnlyText.h"
#include "platform/gate/GatedControls.h"
#include "platform/widgets/FormSetUp.h"
#include "platform/widgets/ShellExecute.h"

namespace {

void openInBrowser(const char *address) {
    platform::ShellExecuteA(nullptr, "open", address, nullptr, nullptr, platform::SW_SHOWNORMAL);
}

} // namespace

Form3::Form3(QWidget *parent) : platform::Form(parent), ui_(std::make_unique<Ui::Form3>()) {
    ui_->setupUi(this);
    platform::keepReadOnly(*ui_->Text1);
    ui_->Text1->setPlainText(disclaimer());
    platform::setUpForm(*this);
    ui_->Picture1->setFocus();

    platform::connectCommand(*ui_->Command1, *this, [this] { Unload(); });
    for (ClickableLabel *link : {ui_->Label3, ui_->Picture1, ui_->Label6}) {
        const char *address = link == ui_->Label6 ? QUILLORY_AUTHOR_PAGE : QUILLORY_MAKER_HOME_PAGE;
        connect(link, &ClickableLabel::clicked, this, [link, address] {
            platform::runCommand(*link, [address] { openInBrowser(address); });
        });
    }
}

Form3::~Form3() = default;

QString Form3::disclaimer() {
    return QStringLiteral("Quillory is provided as is, without\r\n"
                          "warranty of any kind, express or\r\n"
                          "implied, including any warranty\r\n"
                          "that it fits a particular purpose\r\n"
                          "or that it works without faults.\r\n"
                          "Deleted messages cannot be\r\n"
                          "brought back. You use it at your\r\n"
                          "own risk: the whole risk as to its\r\n"
                          "results and performance lies with\r\n"
                          "you, the user.\r\n");
}
