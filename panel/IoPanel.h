#pragma once

#include <QColor>
#include <QLabel>
#include <QList>
#include <QWidget>
#include <array>

#include "panel/LedIcons.h"
#include "panel/PanelLayout.h"
#include "ui/HouseStyle.h"

// One channel of the I/O panel: LED picture on the left, the channel's name word-wrapped to
// its right, a check mark at the right edge for pulse outputs.
class PanelItem : public QWidget {
    Q_OBJECT
  public:
    static constexpr QRgb kOnColour = house_style::kSteelBlue;
    static constexpr QRgb kOffColour = house_style::kLightSteelBlue;

    PanelItem(const ItemPlace& place, QWidget* parent);

    ItemKind kind() const { return kind_; }
    int channel() const { return channel_; }
    // Each setter does nothing when the item already shows what it is given: the status
    // receiver repeats every state about three times a second, and an unchanged item must not
    // be drawn again (a label redrawn draws the panel and the tab page behind it too).
    QString text() const { return text_->text(); }
    void setText(const QString& text);
    QColor textColour() const;
    void setTextColour(QRgb colour);
    QPixmap led() const { return led_->pixmap(); }
    void setLed(const QPixmap& pixmap);
    bool hasMark() const { return !mark_->isHidden(); }
    void setMark(bool shown);
    // Not live: the LED and the name drawn faded, still clickable.
    bool isLive() const { return live_; }
    void setLive(bool live);

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void placeText();

    ItemKind kind_;
    int channel_;
    QLabel* led_;
    QLabel* text_;
    QLabel* mark_;
    bool pressed_ = false;
    bool live_ = true;
    // The LED picture shown, by cache key, so that a repeated state costs a comparison only. No
    // picture shown is null, so the first setting always applies.
    qint64 ledKey_ = 0;
};

// ListBoxComandoSaidas, the I/O panel of the CONTROLAR tab: a header strip and the input and
// output items in four columns of eight. Fixed 865 x 335; place it at the top of its page without a
// layout so the window can be narrower than the panel (the width selector cuts columns off that
// way).
class IoPanel : public QWidget {
    Q_OBJECT
  public:
    explicit IoPanel(QWidget* parent = nullptr);

    // The header's text while no site's address stands in it.
    static QString title() { return QStringLiteral("MONITORAÇÃO E ACIONAMENTO"); }

    QLabel* LabelIpTopo;  // title() or the site's address

    PanelItem* item(ItemKind kind, int channel) const;
    void setItemText(ItemKind kind, int channel, const QString& text);
    // On: lit LED and steel-blue text; off: unlit LED and light steel-blue text. Like the
    // other setters, it changes nothing on screen when the item already shows that state.
    void setItemState(ItemKind kind, int channel, bool on);
    void setPulseMark(int output, bool shown);
    // Live while a link is up; otherwise every item is drawn faded, so states a device reported
    // before are not taken for current ones. The items stay clickable.
    bool isLive() const { return live_; }
    void setLive(bool live);
    // Reads the two LED files now rather than at the first update, from `folders` in order.
    // Returns what the operator should be told about them; empty when both are usable.
    QString loadLeds(const QStringList& folders = LedIcons::standardFolders()) {
        leds_ = LedIcons(folders);
        leds_.load();
        return leds_.problem();
    }

  signals:
    // A click on an item: an input (Entrada01..16) or an output (Saida01..16), channel 1..16.
    void itemClicked(ItemKind kind, int channel);

  protected:
    // Keeps the header strip, and so its centred title, to the part of the panel in view.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fitHeader();

    std::array<PanelItem*, panel_layout::kItems> items_{};
    LedIcons leds_;
    bool live_ = false;
};
