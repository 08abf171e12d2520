#pragma once

#include <QListWidget>

namespace platform {

// A list box with one check box per row whose sideways scroll width can be set, as a list box
// with a horizontal extent: rows scroll sideways over `extent` pixels whatever their own width.
class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget *parent = nullptr);

    // Appends `text` as the new last row, unchecked.
    void AddItem(const QString &text);
    int ListCount() const { return count(); }
    bool Selected(int row) const;
    void setSelected(int row, bool checked);

    int horizontalExtent() const { return extent_; }
    void setHorizontalExtent(int pixels);

protected:
    void updateGeometries() override;

private:
    int extent_ = 0;
};

} // namespace platform
