// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/widgets/Form.h"
#include "service/MessageRows.h"

#include <cstdint>
#include <memory>

class Form1;
class QPushButton;

namespace platform {
class ListBox;
}
namespace service {
struct Module1;
}
namespace Ui {
class Form2;
}

// The message list window: one check-box row per message text, the three selection commands, the
// row menu with its copy (RowMenu), and the bulk deletion. Unloading it empties the list and the
// ID table; it deletes nothing. Its owner brings the login window back when it has unloaded.
class Form2 : public platform::Form, public service::MessageRows {
    Q_OBJECT
public:
    Form2(Form1 &form1, service::Module1 &module, QWidget *parent = nullptr);
    ~Form2() override;

    // Runs once each time the window loads, before it is first shown.
    void Form_Load();

    void AddItem(const QString &text) override;
    void setLastRowDetails(const service::MessageDetails &details) override;

    platform::ListBox &DM_List();
    QPushButton &Command4();
    std::int32_t listExtent() const { return lngListExtent_; }

protected:
    void Form_Unload() override;

private:
    void selectAll(bool checked);
    void toggleSelection();

    std::unique_ptr<Ui::Form2> ui_;
    Form1 &form1_;
    service::Module1 &module_;
    std::int32_t lngListExtent_ = 0;
};
