#pragma once
// The formula editor: lists what a formula may use (variables, objects with their properties,
// functions, operators), inserts the chosen item into the text, follows the caret, and checks
// the text with the formula's own libraries before it is accepted.

#include "base/forms/FBaseDetail.h"
#include "base/values/FormulaTypes.h"

#include <QtWidgets/QPlainTextEdit>

class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TCListView;
class TFormula;
struct TFunctionDescriptor;

enum TSelOption : uint8_t {
    soConstAndVars, soFunctions, soOperators, soObjects, soProps, soRelProps, soSingleRoot, soSimpleRel,
    soWriteOnly, soFields, soNoRels
};
using TSelOptions = uint16_t;
constexpr TSelOptions SelOpt(TSelOption o) { return TSelOptions(1u << o); }
constexpr TSelOptions DefaultSelOptions = SelOpt(soConstAndVars) | SelOpt(soFunctions) | SelOpt(soOperators)
    | SelOpt(soObjects) | SelOpt(soProps) | SelOpt(soRelProps);

enum TItemType : uint8_t { itProp, itFunction, itOperator };

// The expression memo: reports key and mouse releases so that the form can follow the caret.
class TExprMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;
    std::function<void()> onCaretMoved;
    std::function<void(int pos)> onMouseDown;
    std::function<void()> onDoubleClick;
    std::function<void()> onEscape;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

class TfmExprEd : public TFormBaseDetail {
    Q_OBJECT
public:
    // The private message the form posts itself to follow the caret after it was shown.
    static constexpr int MsgAfterShow = 36332;
    static constexpr int MsgFollowCaret = 36331;

    explicit TfmExprEd(QWidget* owner = nullptr);
    ~TfmExprEd() override;

    void FormCreate();
    void FormShow() override;
    void Load() override;
    void Save() override;
    void Validate() override;
    // Enter on the tree or a list inserts its item instead of moving on.
    bool FormShortCut(QKeyEvent* key) override;

    TFormula* formula() const { return fFormula; }
    void SetFormula(TFormula* value);
    bool simpleProp() const { return fSimpleProp; }
    void SetSimpleProp(bool value) { fSimpleProp = value; }
    TSelOptions selOptions() const { return fSelOptions; }
    void SetSelOptions(TSelOptions value) { fSelOptions = value; }
    bool Has(TSelOption o) const { return fSelOptions & SelOpt(o); }
    TFormulaTypes resultTypes() const { return fResultTypes; }
    void SetResultTypes(TFormulaTypes value) { fResultTypes = value; }
    // The memo text without leading and trailing blanks and control characters.
    QString expressionStr() const;

    void RefreshInfo();
    void AddPropList(const TClassInfo* cls);
    virtual void meExpressionChange();
    // Before its first ";", a character other than letters, digits, "_" and ".".
    static bool IsComplex(const QString& text);
    void SelectItemUnderCaret();
    void meExpressionDblClick();
    // The dotted path of a tree node (the single root's name left out).
    QString BuildPropPath(QTreeWidgetItem* node) const;

    QTabWidget* pcInfo;
    QWidget* tsVariablen;
    QWidget* tsFunktionen;
    QWidget* tsOperatoren;
    QTreeWidget* tvObj;
    TCListView* lvProps;
    TCListView* lvFunctions;
    TCListView* lvOperators;
    QSplitter* spVertical;
    QSplitter* spHorizontal;
    QLabel* lbAusdruck;
    TExprMemo* meExpression;
    QLabel* lbInfo;
    QPushButton* btOk;
    QPushButton* btAbbrechen;
    QStatusBar* stInfo;
    QMenu* pmMenu;
    QAction* miSpeichern;
    QAction* miAbbrechen;

protected:
    void customEvent(QEvent* e) override;
    // Fills the variables page: the formula's variables and the properties of unnamed objects.
    virtual void GetVarList();

private:
    void AddObjects(QTreeWidgetItem* node, int depth, const TClassInfo* cls);
    void AddFieldList(const TClassInfo* cls);
    void tvObjChange();
    void tvObjExpanding(QTreeWidgetItem* node);
    void lvPropsChange();
    void InsertText(const QString& text, bool replaceAllWhenSimple);
    void tvObjDblClick();
    void lvPropsDblClick();
    void lvFunctionsDblClick();
    void lvOperatorsDblClick();
    void SelectFunction(const QString& word);
    void SelectPath(const QString& path);
    bool SelectInList(TCListView* list, const QString& name, bool prefixPass);
    int NodeLevel(QTreeWidgetItem* node) const;

    TFormula* fFormula = nullptr;
    bool fSimpleProp = false;
    TSelOptions fSelOptions = DefaultSelOptions;
    QString fLastItem;
    TItemType fLastIT = itOperator;
    bool fPropTouched = false;
    TFormulaTypes fResultTypes = 0;
    int32_t fLastSelStart = 0;
};

// Opens the editor over `formula` in the change mode; on OK the text in its stored form
// (a path, or "=" and an expression) is in the formula and the answer is true.
bool EditFormulaText(TFormula* formula, QString& text, TSelOptions options, const QPoint& place = QPoint(),
                     TFormulaTypes resultTypes = 0);
