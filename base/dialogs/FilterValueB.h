/*
 * Declares two cooperating forms, where the browser names the detail form as its detail class
 * through GetDetailClass. Both work on a TValueFilter together with a TClassInfo, held as plain
 * pointers that start null, and both carry a readOnly flag. A condition is passed around not as an
 * object but as three numbers, which the browser keeps for its rows in fItems and the detail form
 * holds in fields of the same names.
 */
#pragma once
// The conditions of one value filter: a list of them ("Filtereditor") and the dialog that edits
// one condition with the input that suits the data type of its property path.

#include "base/forms/FBaseBrowse.h"
#include "base/forms/FBaseDetail.h"

#include <QtCore/QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TCListView;
class TField;
class TSpeedEdit;
class TTable;
class TValue;
class TValueFilter;
class TCPropInfoChain;
struct TValueClassInfo;

// The three numbers that address a condition row: reference, validator and range.
struct TValidatorInfoItem {
    // The same three names and zero defaults appear in TfmValueFilterDetail, so a change to this
    // addressing has to be made in both places.
    int32_t validatorListNr = 0;
    int32_t validatorNr = 0;
    int32_t rangeNr = 0;
};

class TfmValueFilterDetail : public TFormBaseDetail {
    Q_OBJECT
public:
    // PageCount must stay last, because its value sizes fVon and fBis. With the ten pages in front
    // of it, it is 10, and a page added before it enlarges both arrays along with it.
    enum TPage { tsEdit, tsSpeedEdit, tsNumeric, tsOrdinal, tsDate, tsEnum, tsBoolean, tsLeer, tsTime, tsExpr, PageCount };

    explicit TfmValueFilterDetail(QWidget* owner = nullptr);
    ~TfmValueFilterDetail() override;

    TValueFilter* valueFilter = nullptr;
    const TClassInfo* classRef = nullptr;
    int32_t validatorListNr = 0;
    int32_t validatorNr = 0;
    int32_t rangeNr = 0;
    bool readOnly = false;

    void FormShow() override;
    void Load() override;
    void Save() override;
    void Validate() override;
    void DoSave() override;

    QString LVon() const;
    QString LBis() const;
    void SVon(const QString& text);
    void SBis(const QString& text);
    void VonSetFocus();
    TPage ActivePage() const;
    QWidget* VonControl() const;
    QWidget* BisControl() const;
    void GetField(const QString& path);
    QString GetDataType();
    bool BrowserAvailable(const TCPropInfoChain& chain);
    static bool ValidPropName(const TClassInfo* cls, const QString& path);
    void edFeldSelect();

    // The widget pointers up to edDatentyp and those after fBis have no initialiser, so their
    // values are undefined until a constructor has assigned them.
    QLineEdit* edTabelle;
    TSpeedEdit* edFeld;
    QLineEdit* edDatentyp;
    QStackedWidget* noVonBis;
    // Both arrays are indexed by TPage and start out filled with null, so a page without an input
    // of its own keeps a null entry that callers have to expect.
    QWidget* fVon[PageCount] = {};
    QWidget* fBis[PageCount] = {};
    QComboBox* cbEnum;
    QRadioButton* rbJa;
    QRadioButton* rbNein;
    QCheckBox* cbPlatzhalter;
    QCheckBox* cbExpr;
    QPushButton* btOk;
    QPushButton* btAbbrechen;
    QPushButton* btLoeschen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetText(QWidget* control, const QString& text);
    QString Text(QWidget* control) const;
    void VonExit();
    void SetPage(TPage page);
    void FillEnumCombo(const TCPropInfoChain& chain);
    void seSelect(TSpeedEdit* edit);
    void edExprSelect(TSpeedEdit* edit);

    TField* fField = nullptr;
    const TValueClassInfo* fPropValueClass = nullptr;
    TField* fRightField = nullptr;
    TTable* fFromTable = nullptr;
    TTable* fLookUpTable = nullptr;
    QString fOldVon;
    QString fOldFeld;
};

class TfmValueFilterBrowser : public TFormBaseBrowse {
    Q_OBJECT
public:
    explicit TfmValueFilterBrowser(QWidget* owner = nullptr);
    ~TfmValueFilterBrowser() override;

    TValueFilter* valueFilter = nullptr;
    const TClassInfo* classRef = nullptr;
    bool readOnly = false;
    QString filterName() const;
    void SetFilterName(const QString& name);

    TFormClass GetDetailClass() override { return TFormClass::Of<TfmValueFilterDetail>(); }
    bool ValidSelection() override;
    void SetupDetailForm() override;
    int ShowDetail(TDetailMode mode) override;
    QPoint GetDetailPosition() override;
    void Change() override;
    void New() override;
    void Model() override;
    void Delete() override;
    void FormShow() override;

    void UpdateLvFelderItems();
    void SetButtonState();
    // The field at the end of the path, none when the path does not end in a stored field.
    TField* GetField(const QString& path) const;

    TCListView* lvFelder;
    QPushButton* nbAendern;
    QPushButton* nbNeu;
    QPushButton* nbVorbild;
    QPushButton* nbLoeschen;
    QPushButton* nbSchliessen;
    QLabel* lbName;
    QLineEdit* edName;
    QMenu* pmCommand;
    QAction* miAendern;
    QAction* miNeu;
    QAction* miVorbild;
    QAction* miLoeschen;
    QAction* miSchliessen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const TValidatorInfoItem* Focused() const;
    void SelectRow(int index);
    // The items are held by value, so a pointer to one of them becomes invalid as soon as the
    // vector is cleared or reallocated.
    std::vector<TValidatorInfoItem> fItems;
};

// Texts of a range bound as the list shows them.
QString ValueFilterBoundText(TValue* value, TField* field, bool to);
