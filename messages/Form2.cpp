// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messages/Form2.h"

#include "ui_Form2.h"

#include "messages/BulkDeletion.h"
#include "messages/CheckedCount.h"
#include "messages/ListExtent.h"
#include "messages/RowDetails.h"
#include "messages/RowMenu.h"
#include "platform/gate/GatedControls.h"
#include "platform/list/ListBox.h"
#include "platform/list/SendMessage.h"
#include "platform/widgets/FormSetUp.h"
#include "platform/widgets/MessageBox.h"
#include "platform/widgets/Screen.h"
#include "service/Module1.h"
#include "sign_in/Form1.h"

Form2::Form2(Form1 &form1, service::Module1 &module, QWidget *parent)
    : platform::Form(parent), ui_(std::make_unique<Ui::Form2>()), form1_(form1), module_(module) {
    ui_->setupUi(this);
    platform::setUpForm(*this);
    ui_->DM_List->setFocus();

    platform::connectCommand(*ui_->Command1, *this, [this] { selectAll(true); });
    platform::connectCommand(*ui_->Command2, *this, [this] { selectAll(false); });
    platform::connectCommand(*ui_->Command3, *this, [this] { toggleSelection(); });
    platform::connectCommand(*ui_->Command4, *this,
                             [this] { deleteSelectedMessages(*this, form1_, module_); });
    auto *checked = new CheckedCount(*ui_->DM_List);
    new RowMenu(*ui_->DM_List, module_, *checked, [this] { return form1_.rcvdSelected(); });
}

Form2::~Form2() = default;

platform::ListBox &Form2::DM_List() {
    return *ui_->DM_List;
}

QPushButton &Form2::Command4() {
    return *ui_->Command4;
}

void Form2::AddItem(const QString &text) {
    ui_->DM_List->AddItem(text);
}

void Form2::setLastRowDetails(const service::MessageDetails &details) {
    keepRowDetails(*ui_->DM_List, ui_->DM_List->ListCount() - 1, details, form1_.rcvdSelected());
}

void Form2::Form_Load() {
    // The window's coordinate unit is twips, so the extent is converted to pixels.
    lngListExtent_ = listExtentPixels(platform::screenTwipsPerPixelX(*this));
    platform::SendMessageA(ui_->DM_List, platform::LB_SETHORIZONTALEXTENT, lngListExtent_, 0);

    const QString mailbox = form1_.rcvdSelected()
                                ? QStringLiteral(" received DMs has been retrieved.")
                                : QStringLiteral(" sent DMs has been retrieved.");
    platform::MsgBox(QString::number(module_.DM_Count) + mailbox, platform::vbInformation);
}

void Form2::selectAll(bool checked) {
    const int n = ui_->DM_List->ListCount();
    for (int i = 0; i < n; ++i)
        ui_->DM_List->setSelected(i, checked);
}

void Form2::toggleSelection() {
    const int n = ui_->DM_List->ListCount();
    for (int i = 0; i < n; ++i)
        ui_->DM_List->setSelected(i, !ui_->DM_List->Selected(i));
}

void Form2::Form_Unload() {
    ui_->DM_List->clear();
    module_.clearListedIds();
    Unload();
}
