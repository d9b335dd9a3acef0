// The intensity-table window (暴雨强度查算表): the formula's q, i and depth for chosen durations
// and return periods, exported as CSV, drawn as the intensity–duration chart on linear or
// log–log axes, and, when asked, added to the calculation book. The main window opens it from
// 功能 and hands it the formula; the saving goes through the main window's file dialogs.
#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/IntensityTable.h"
#include "core/TextOptions.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace hyetra {

class TDesktop;
class TIntensityDurationChart;

// What the book adds: the table's durations and return periods, and the chart's axes.
struct TIntensityTableChoice {
    std::vector<double> durations;     // minutes
    std::vector<double> returnPeriods; // years
    bool logLog = false;
};

class TFormIntensityTable : public QDialog {
    Q_OBJECT

public:
    // `saveCsv` gets the table's CSV text and asks where to write it. `inBook`: the choice the
    // book carries so far, shown checked; none leaves the book as it is.
    TFormIntensityTable(TFormulaIntensity formula, const std::vector<double> &returnPeriods, const TTextOptions &text,
                        TDesktop &desktop, std::function<void(const std::string &csv)> saveCsv,
                        const std::optional<TIntensityTableChoice> &inBook, QWidget *parent = nullptr);

    // The choice for the book when 加入计算书 is checked and the fields are valid, else none.
    std::optional<TIntensityTableChoice> bookChoice() const;

    QComboBox *ComboBox_Durations;
    QLineEdit *Edit_ReturnPeriods;
    QCheckBox *CheckBox_LogLog;
    QCheckBox *CheckBox_InBook;
    QPushButton *Button_Export;
    QPushButton *Button_Close;
    TIntensityDurationChart *Chart;

    // Reads the fields and redraws; a bad field is reported with its name and changes nothing.
    bool refresh();

private:
    TFormulaIntensity mFormula;
    TTextOptions mText;
    TDesktop &mDesktop;
    std::function<void(const std::string &)> mSaveCsv;
    TIntensityTableChoice mChoice;
    std::vector<TIntensityTableRow> mRows;
};

} // namespace hyetra
