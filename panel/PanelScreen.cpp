/*
 * Turns what a loading and the device link report into widget calls on the I/O panel, the LabelIp
 * header, the EditRetorno line and the alert tone, mostly one call each. SelecionaLocal maps the
 * clicked list line to its store row and loads it into loaded_ through loadSite, with this object
 * as the view. It then announces the result with siteLoaded. applyWidthRule measures the window
 * frame and the panel's indent, then resizes the window to the width clientWidthFor computes.
 */
#include "panel/PanelScreen.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <exception>
#include <stdexcept>

#include "panel/AlertTone.h"
#include "panel/IoPanel.h"
#include "panel/PanelLayout.h"
#include "panel/WidthRule.h"
#include "registry/ui/SiteList.h"
#include "ui/Colours.h"
#include "ui/Dialogs.h"
#include "ui/OperatorError.h"

PanelScreen::PanelScreen(IoPanel& panel, QLabel& labelIp, QListWidget& siteList,
                         QLineEdit& editRetorno, AlertTone& tone, SiteStore& store)
    : panel_(panel),
      labelIp_(labelIp),
      siteList_(siteList),
      editRetorno_(editRetorno),
      tone_(tone),
      store_(store) {}

void PanelScreen::showSiteName(const QString& local) {
    labelIp_.setText(local);
}

void PanelScreen::setInputName(int channel, const QString& name) {
    panel_.setItemText(ItemKind::Entrada, channel, name);
}

void PanelScreen::setOutputName(int channel, const QString& name) {
    panel_.setItemText(ItemKind::Saida, channel, name);
}

void PanelScreen::setPulseMark(int channel, bool pulse) {
    panel_.setPulseMark(channel, pulse);
}

QString PanelScreen::selectedSite() const {
    const QListWidgetItem* selected = siteList_.currentItem();
    // A current item that is not selected counts as no selection, because the current item can
    // stay after clearSiteSelection.
    return selected && selected->isSelected() ? selected->text() : QString();
}

std::optional<SiteFields> PanelScreen::SelecionaLocal() {
    const QString name = selectedSite();
    if (name.isEmpty())
        return std::nullopt;
    try {
        // The row of the line clicked: two sites may share a name.
        const auto row = site_list::rowOf(*siteList_.currentItem());
        // A line that maps to no row is reported like any other operator error, and nothing is
        // loaded.
        if (!row)
            throw OperatorError(QStringLiteral("Local \"%1\" não encontrado.").arg(name));
        // loadSite writes loaded_ field by field, so a loading that throws leaves loaded_ partly
        // updated. siteLoaded is emitted only when the whole loading completes.
        loadSite(store_, *row, loaded_, *this);
        emit siteLoaded(loaded_);
        return loaded_;
    } catch (const OperatorError& error) {
        dialogs::reportError(error);
    } catch (const std::exception& error) {
        dialogs::reportError(
            error, QStringLiteral("Erro ao ler o local \"") + name + QStringLiteral("\": %1"));
    }
    return std::nullopt;
}

void PanelScreen::setStatusText(const QString& text) {
    labelIp_.setText(text);
    // Drawn now, before whatever follows holds the screen: the operator sees the status the
    // moment it is set.
    if (labelIp_.isVisible())
        labelIp_.repaint();
}

bool PanelScreen::hasSelectedSite() const {
    return !selectedSite().isEmpty();
}

void PanelScreen::clearSiteSelection() {
    siteList_.clearSelection();
}

void PanelScreen::setPanelEnabled(bool enabled) {
    panel_.setEnabled(enabled);
}

void PanelScreen::setPanelLive(bool live) {
    panel_.setLive(live);
}

void PanelScreen::showInput(int channel, bool on) {
    panel_.setItemState(ItemKind::Entrada, channel, on);
}

void PanelScreen::showOutput(int channel, bool on) {
    panel_.setItemState(ItemKind::Saida, channel, on);
}

void PanelScreen::setEditRetornoColour(FrameColour colour) {
    const quint32 argb =
        colour == FrameColour::First ? house_style::kSteelBlue : house_style::kGreen;
    // The palette, not a style sheet: this runs on every tick that sees bytes.
    QPalette palette = editRetorno_.palette();
    // fromRgba keeps the alpha byte of the house colour, 0xFF, so the text is drawn opaque.
    palette.setColor(QPalette::Text, QColor::fromRgba(argb));
    editRetorno_.setPalette(palette);
}

// Frames repeat while nothing changes; setting the same text again would lay it out anew on
// every tick, shown or hidden.
void PanelScreen::setEditRetornoText(const QString& text) {
    if (text != editRetorno_.text())
        editRetorno_.setText(text);
}

bool PanelScreen::modalWindowOpen() const {
    return QApplication::activeModalWidget() != nullptr;
}

void PanelScreen::TocarSom() {
    tone_.TocarSom();
}

int PanelScreen::applyWidthRule(QWidget& window, int position) const {
    // This is the frame width around the client area: outer width minus client width, which is 0
    // when there is no window frame.
    const int frameWidth = window.frameGeometry().width() - window.width();
    // The panel's origin mapped into the window gives how far it sits from the window's left edge.
    const int panelIndent = panel_.mapTo(&window, QPoint(0, 0)).x();
    window.resize(clientWidthFor(position, frameWidth, panelIndent), window.height());
    // The width is read back after the resize instead of using the requested value, because resize
    // is bounded by the window's size limits.
    return window.width() + frameWidth;
}
