// The main window's panel for a formula of the model's own (per-P lines, interval formulas,
// zones, duration parts): the zone chooser when the formula has zones, and which zone, part,
// line or range the storm shown used, with its A, b and n (FormulaUseText). Hidden for a
// model without such a formula.
#pragma once

#include <QWidget>

#include "core/DesignStorm.h"
#include "core/Language.h"
#include "core/RainModel.h"

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace hyetra {

// What the storm of P took from the settings' formula, in the language; empty without a
// formula or when it has none for P.
QString FormulaUseCaption(const TExpressionObject &model, const TDesignStormSettings &settings, double returnPeriod,
                          TLanguage language);

class TFormulaPanel : public QWidget {
    Q_OBJECT

public:
    explicit TFormulaPanel(TLanguage language, QWidget *parent = nullptr);

    // The caption strip above the panel, in the window's style.
    void setCaption(QLabel *caption);
    // Shows the formula's zones (the settings' zone chosen) and what the storm of P used.
    void showFormula(const TExpressionObject &model, const TDesignStormSettings &settings, double returnPeriod);

    QComboBox *ComboBox_Zone;
    QLabel *Label_FormulaUse;

signals:
    // The user chose another zone.
    void zoneChosen(const QString &zone);

private:
    QVBoxLayout *mLayout;
    QWidget *mZoneRow;
    TLanguage mLanguage;
};

} // namespace hyetra
