// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/widgets/Form.h"

#include <QPointer>

#include <functional>
#include <utility>

namespace platform {

// A window that comes into existence on its first reference, runs its load handler then, is
// destroyed when it unloads and is built afresh from its layout on the next reference.
template <class F> class FormSlot {
public:
    using Factory = std::function<F *()>;
    using LoadHandler = std::function<void(F &)>;

    explicit FormSlot(Factory factory, LoadHandler onLoad = {})
        : factory_(std::move(factory)), onLoad_(std::move(onLoad)) {}
    ~FormSlot() { delete form_.data(); }
    FormSlot(const FormSlot &) = delete;
    FormSlot &operator=(const FormSlot &) = delete;

    bool isLoaded() const { return !form_.isNull(); }

    // The window, loading it first when it does not exist.
    F &get() {
        if (form_.isNull()) {
            F *form = factory_();
            form_ = form;
            QObject::connect(form, &Form::unloaded, form, [this, form] {
                // Inside the form's own close event: delete it once that has returned.
                if (form_ == form)
                    form_ = nullptr;
                form->deleteLater();
            });
            if (onLoad_)
                onLoad_(*form);
        }
        return *form_;
    }

    F *loaded() { return form_.data(); }

private:
    Factory factory_;
    LoadHandler onLoad_;
    QPointer<F> form_;
};

} // namespace platform
