#pragma once

#include <QImage>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QMenu;

// A push button drawn from pictures: a rounded pill 18 pixels high with a small caption that
// sits on a light line one pixel below it, a pressed look while the mouse is held inside it
// and a grey caption when disabled. With hasMenu it pops up a menu of its own rows instead
// and reports the choice.
class PillButton : public QWidget {
    Q_OBJECT
public:
    explicit PillButton(QWidget* parent = nullptr);

    // Runs the open handling once (it also runs by itself when the button is first shown).
    void open();

    QString caption() const { return mCaption; }
    void setCaption(const QString& text) { mCaption = text; }
    bool hasMenu() const { return mHasmenu; }
    void setHasMenu(bool on) { mHasmenu = on; }

    // Menu rows; a valid index runs from 0 to ListCount() (the last index, -1 when empty).
    void AddRow(const QString& text, const QImage& icon = {}, const QVariant& tag = {});
    void InsertRow(int index, const QString& text, const QImage& icon = {}, const QVariant& tag = {});
    void AddDivider();
    void InsertDivider(int index);
    QString List(int index) const;
    void setList(int index, const QString& text);
    int ListCount() const { return static_cast<int>(mList.size()) - 1; }
    void RemoveRow(int index);
    QImage Icon(int index) const;
    void setIcon(int index, const QImage& icon);
    QVariant RowTag(int index) const;
    void setRowTag(int index, const QVariant& tag);

    // Where the menu pops up, in screen coordinates; both 0: at the mouse.
    int menuX = 0;
    int menuY = 0;

    // The look being shown: 0 normal, 1 pressed.
    int State() const { return state; }

    std::function<void(PillButton*)> Open;
    std::function<void(PillButton*)> ButtonAction;
    std::function<void(PillButton*)> MenuAction;

protected:
    // Shows the menu and answers the chosen action, or none when it was dismissed.
    virtual QAction* popUpMenu(QMenu& menu, const QPoint& globalPosition);
    // The menu of the rows, as it pops up.
    void Menu(QMenu& root) const;

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool validIndex(int index) const { return index >= 0 && index <= ListCount(); }
    bool inside(const QPoint& point) const;
    QImage renderButton() const;
    void renderCaption(QImage& picture) const;

    QString mCaption;
    int state = 0;
    bool mHasmenu = false;
    std::vector<QString> mList;
    std::vector<QImage> mIcon;
    std::vector<QVariant> mTag;
    bool Dragging = false;
    bool m_open = false;
    bool m_pressAccepted = false;
};
