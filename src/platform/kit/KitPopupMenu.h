#pragma once

#include <QMenu>
#include <QRgb>
#include <functional>
#include <string>
#include <vector>

// The kit's pop-up menu: items with GBK captions, numbered from 1 in the order they were added, and a look of
// its own on top of the kit style sheet (objectName "KitPopupMenu").
//
// While the kit test seam is enabled no menu is shown: each pop-up takes the next scripted answer (0 when
// none is queued, or when the answer is not an item's number) and is recorded as a shown box whose buttons
// are the item captions.
class KitPopupMenu : public QMenu
{
    Q_OBJECT
public:
    explicit KitPopupMenu(QWidget *parent = nullptr);

    // Returns the item's number. The command, if any, is what RunItem runs for the item.
    int AddItem(const std::string &caption, std::function<void()> command = {});
    // Runs the command of an item; an item without one, or that does not exist, does nothing.
    void RunItem(int item);
    int ItemCount() const;
    std::string ItemCaption(int item) const; // "" for an item that does not exist

    // Item text colour, text colour of the item under the pointer (both 0xAARRGGBB) and item height in pixels.
    void SetLook(QRgb textColour, QRgb hotTextColour, int itemHeight);

    // Shows the menu at a screen point and waits; returns the chosen item's number, 0 when the menu was closed
    // without a choice. Emits nothing.
    int Popup(const QPoint &globalPos);
    // Shows the menu and returns at once; a choice is reported through itemChosen.
    void PopupNonModal(const QPoint &globalPos);

signals:
    void itemChosen(int item);

private:
    int ScriptedAnswer();
    int ItemNumber(const QAction *action) const;
    void OnTriggered(QAction *action);

    std::vector<std::function<void()>> commands; // entry i: the command of item i + 1
    bool waiting = false;                        // Popup is waiting for its own answer
};
