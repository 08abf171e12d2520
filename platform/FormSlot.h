#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

namespace platform {

// A window that comes into existence on its first reference, runs its load handler then, is
// destroyed when it closes and is built afresh from its layout on the next reference.
template <class Form> class FormSlot {
public:
    using Factory = std::function<Form *()>;
    using LoadHandler = std::function<void(Form &)>;

    explicit FormSlot(Factory factory, LoadHandler onLoad = {})
        : factory_(std::move(factory)), onLoad_(std::move(onLoad)) {}
    ~FormSlot() { delete form_.data(); }
    FormSlot(const FormSlot &) = delete;
    FormSlot &operator=(const FormSlot &) = delete;

    bool isLoaded() const { return !form_.isNull(); }

    // The window, loading it first when it does not exist.
    Form &get() {
        if (form_.isNull()) {
            Form *form = factory_();
            form->setAttribute(Qt::WA_DeleteOnClose);
            form_ = form;
            if (onLoad_)
                onLoad_(*form);
        }
        return *form_;
    }

    Form *operator->() { return &get(); }

private:
    Factory factory_;
    LoadHandler onLoad_;
    QPointer<Form> form_;
};

} // namespace platform
