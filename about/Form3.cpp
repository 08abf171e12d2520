#include "Form3.h"

#include "Form1.h"

Form3::Form3(Form1 &form1, QWidget *parent) : platform::Form(parent), form1_(form1) {
    setWindowTitle(QStringLiteral("Quillory"));
}

void Form3::Form_Unload() {
    form1_.show();
    Unload();
}
