#pragma once

#include "Form.h"

class Form1;

// The About window.
class Form3 : public platform::Form {
    Q_OBJECT
public:
    explicit Form3(Form1 &form1, QWidget *parent = nullptr);

protected:
    void Form_Unload() override;

private:
    Form1 &form1_;
};
