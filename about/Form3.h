#pragma once

#include "Form.h"

#include <QString>

#include <memory>

class Form1;
namespace Ui {
class Form3;
}

// The About window: the program's name, its author and maker, the maker's logo and a disclaimer,
// with links to the maker's home page and the author's page. It holds no state of its own.
class Form3 : public platform::Form {
    Q_OBJECT
public:
    explicit Form3(Form1 &form1, QWidget *parent = nullptr);
    ~Form3() override;

    // The disclaimer as Text1 is given it: ten lines, each ended by CR LF.
    static QString disclaimer();

protected:
    void Form_Unload() override;

private:
    std::unique_ptr<Ui::Form3> ui_;
    Form1 &form1_;
};
