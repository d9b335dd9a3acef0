/*
 * Builds and refreshes the formula panel: a zone chooser row above a wrapped caption telling what
 * the shown storm took from the settings' formula. The constructor lays out the widgets and hides
 * the panel. showFormula is then called for each storm: it shows the panel only when the settings
 * carry a formula, refills the zone list and rewrites the caption. A zone the user picks leaves
 * through zoneChosen, while refilling the list raises no signal.
 */
#include "ui/FormulaPanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/FormulaModel.h"
#include "core/StormFormula.h"

namespace hyetra {

QString FormulaUseCaption(const TExpressionObject &model, const TDesignStormSettings &settings, double returnPeriod,
                          TLanguage language)
{
    // A FormulaError from the lookup is swallowed so the caption stays empty. The caption is also
    // empty when FormulaUseAt yields nothing.
    try {
        if (const auto use = FormulaUseAt(model, settings, returnPeriod))
            return QString::fromStdString(FormulaUseText(*use, language));
    } catch (const FormulaError &) {
        // A P the formula has no line for: the computation says so itself.
    }
    return {};
}

TFormulaPanel::TFormulaPanel(TLanguage language, QWidget *parent)
    : QWidget(parent), mLanguage(language)
{
    setObjectName(QStringLiteral("PanelFormula"));
    mLayout = new QVBoxLayout(this);
    mLayout->setContentsMargins(0, 0, 0, 0);
    mLayout->setSpacing(0);
    mZoneRow = new QWidget(this);
    auto *zoneLayout = new QHBoxLayout(mZoneRow);
    zoneLayout->setContentsMargins(6, 3, 6, 0);
    zoneLayout->addWidget(new QLabel(tr("分区："), mZoneRow));
    ComboBox_Zone = new QComboBox(mZoneRow);
    ComboBox_Zone->setObjectName(QStringLiteral("ComboBox_Zone"));
    ComboBox_Zone->setToolTip(tr("公式的分区：每场降雨取该分区的公式"));
    zoneLayout->addWidget(ComboBox_Zone, 1);
    mLayout->addWidget(mZoneRow);
    Label_FormulaUse = new QLabel(this);
    Label_FormulaUse->setObjectName(QStringLiteral("Label_FormulaUse"));
    Label_FormulaUse->setWordWrap(true);
    Label_FormulaUse->setContentsMargins(6, 3, 6, 3);
    Label_FormulaUse->setToolTip(tr("所显示的降雨所用的分区、历时分段、重现期公式及其A、b、n"));
    mLayout->addWidget(Label_FormulaUse);
    hide();
    // activated fires only on a user's choice, not on setCurrentIndex, so refilling the list never
    // echoes back as a chosen zone.
    connect(ComboBox_Zone, &QComboBox::activated, this,
            [this](int index) { emit zoneChosen(ComboBox_Zone->itemText(index)); });
}

void TFormulaPanel::setCaption(QLabel *caption)
{
    // Index 0 puts the caption above both the zone row and the use label.
    mLayout->insertWidget(0, caption);
}

void TFormulaPanel::showFormula(const TExpressionObject &model, const TDesignStormSettings &settings,
                                double returnPeriod)
{
    setVisible(settings.formula.has_value());
    if (!settings.formula)
        return;
    const std::vector<std::string> zones = FormulaZones(*settings.formula);
    {
        // Signals stay blocked while the list is cleared and refilled, so listeners see no passing
        // current-index changes.
        const QSignalBlocker quiet(ComboBox_Zone);
        ComboBox_Zone->clear();
        for (const std::string &zone : zones)
            ComboBox_Zone->addItem(QString::fromStdString(zone));
        // An empty zone is the formula's first.
        ComboBox_Zone->setCurrentIndex(std::max(0, ComboBox_Zone->findText(QString::fromStdString(settings.zone))));
    }
    // A formula without zones hides the chooser row but keeps the caption.
    mZoneRow->setVisible(!zones.empty());
    Label_FormulaUse->setText(FormulaUseCaption(model, settings, returnPeriod, mLanguage));
}

} // namespace hyetra
