/*
 * Runs an expression editor: a memo for the text, below tabs that offer the variables, functions
 * and operators a TFormula knows. SetFormula fills the tabs from the formula's descriptors, and
 * the option flags asked through Has decide what appears, so the options must be set first. Data
 * flows both ways: a double click in a list inserts a name or path into the memo, and a caret move
 * posts an event that selects the matching entry in the lists. Validate tries the text in the
 * shared formula and then restores its old state, while Save writes the text for good.
 */
#include "base/dialogs/FormelEditor.h"
#include "base/dialogs/FilterDialogParts.h"

#include "base/controls/CCtrlsListView.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "base/values/CTypInfo.h"
#include "base/values/Formula.h"
#include "base/values/Validators.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Data stored under these roles goes through const void*, so a reader must cast back to the type
// that was stored. DataRole holds a TFunctionDescriptor in lvFunctions but a TPropInfo in lvProps.
// Rows for variables and table fields set neither role and read back as null.
enum : int { ClassRole = Qt::UserRole + 1, DataRole };

// Each row holds symbol, operand types and result type. The first dimension is fixed, so a new
// operator needs the 17 raised as well.
const char* const kOperators[17][3] = {
    {"=", "Alle", "Boolean"}, {"<>", "Alle", "Boolean"}, {"|=", "Text", "Boolean"},
    {"<=", "Alle", "Boolean"}, {"<", "Alle", "Boolean"}, {">=", "Alle", "Boolean"},
    {">", "Alle", "Boolean"}, {"+", "Zahl, Text", "Zahl, Text"}, {"-", "Zahl", "Zahl"},
    {"|", "Boolean", "Boolean"}, {"oder", "Boolean", "Boolean"}, {"*", "Zahl", "Zahl"},
    {"/", "Zahl", "Gleitkommazahl"}, {"\\", "Ganzzahl", "Ganzzahl"}, {"mod", "Ganzzahl", "Ganzzahl"},
    {"&", "Boolean", "Boolean"}, {"und", "Boolean", "Boolean"}};

class TExprEdEvent : public QEvent {
public:
    // The message number is shifted into Qt's range for user events: 36005 would become
    // QEvent::User + 5. A number below 36000 would land among the types Qt reserves for itself.
    explicit TExprEdEvent(int msg) : QEvent(QEvent::Type(QEvent::User + msg - 36000)), msg(msg) { }
    int msg;
};

bool IsPathChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.'; }

QString SizeText(int size) { return size <= 0 ? QStringLiteral("--") : QString::number(size); }

TCListView* NewList(QWidget* parent, const char* name, const QList<QPair<QString, int>>& columns)
{
    auto* lv = new TCListView(parent);
    lv->setObjectName(QString::fromLatin1(name));
    lv->setRootIsDecorated(false);
    // The columns must exist before the loop can give them a width.
    lv->setColumnCount(int(columns.size()));
    QStringList captions;
    for (int i = 0; i < columns.size(); ++i) {
        captions << columns[i].first;
        lv->setColumnWidth(i, columns[i].second);
    }
    lv->setHeaderLabels(captions);
    return lv;
}

const TClassInfo* ClassOf(QTreeWidgetItem* node)
{
    // Null comes back for a missing node and also for the node of constants and variables. Callers
    // use that null to tell the latter from object nodes.
    return node ? static_cast<const TClassInfo*>(node->data(0, ClassRole).value<const void*>()) : nullptr;
}

} // namespace

// ---------------------------------------------------------------- memo

void TExprMemo::keyPressEvent(QKeyEvent* e)
{
    // Escape is consumed only while a handler is set; otherwise the key takes its normal way
    // through the base class.
    if (e->key() == Qt::Key_Escape && onEscape) {
        onEscape();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TExprMemo::keyReleaseEvent(QKeyEvent* e)
{
    // The base class goes first, so that the caret already stands at its new place when the
    // callback runs.
    QPlainTextEdit::keyReleaseEvent(e);
    if (onCaretMoved)
        onCaretMoved();
}

void TExprMemo::mousePressEvent(QMouseEvent* e)
{
    QPlainTextEdit::mousePressEvent(e);
    // The callback gets the text position under the mouse. A double click begins with a normal
    // press, so this position is known by the time mouseDoubleClickEvent runs.
    if (onMouseDown)
        onMouseDown(cursorForPosition(e->position().toPoint()).position());
}

void TExprMemo::mouseReleaseEvent(QMouseEvent* e)
{
    QPlainTextEdit::mouseReleaseEvent(e);
    if (onCaretMoved)
        onCaretMoved();
}

void TExprMemo::mouseDoubleClickEvent(QMouseEvent* e)
{
    // With a handler set, Qt's own word selection is skipped, because it would compete with the
    // bracket and word selection of meExpressionDblClick.
    if (onDoubleClick) {
        onDoubleClick();
        return;
    }
    QPlainTextEdit::mouseDoubleClickEvent(e);
}

// ---------------------------------------------------------------- form

TfmExprEd::TfmExprEd(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmExprEd"));
    setWindowTitle(QStringLiteral("Ausdruckseditor"));
    SetBorderStyle(bsSizeable);
    resize(640, 460);

    pcInfo = new QTabWidget(this);
    pcInfo->setObjectName(QStringLiteral("pcInfo"));
    tsVariablen = new QWidget;
    tsVariablen->setObjectName(QStringLiteral("tsVariablen"));
    tsFunktionen = new QWidget;
    tsFunktionen->setObjectName(QStringLiteral("tsFunktionen"));
    tsOperatoren = new QWidget;
    tsOperatoren->setObjectName(QStringLiteral("tsOperatoren"));
    pcInfo->addTab(tsVariablen, QStringLiteral("Variablen"));
    pcInfo->addTab(tsFunktionen, QStringLiteral("Funktionen"));
    pcInfo->addTab(tsOperatoren, QStringLiteral("Operatoren"));

    spVertical = new QSplitter(Qt::Horizontal, tsVariablen);
    spVertical->setObjectName(QStringLiteral("spVertical"));
    tvObj = new QTreeWidget(spVertical);
    tvObj->setObjectName(QStringLiteral("tvObj"));
    tvObj->setHeaderHidden(true);
    tvObj->setMinimumWidth(64);
    lvProps = NewList(spVertical, "lvProps",
                      {{QStringLiteral("Name"), 200}, {QStringLiteral("Datentyp"), 100}, {QStringLiteral("Länge"), 45}});
    lvProps->headerItem()->setTextAlignment(2, Qt::AlignRight);
    spVertical->setSizes({170, 400});
    (new QVBoxLayout(tsVariablen))->addWidget(spVertical);

    lvFunctions = NewList(tsFunktionen, "lvFunctions",
                          {{QStringLiteral("Funktion"), 160}, {QStringLiteral("Parameter"), 250}, {QStringLiteral("Rückgabe"), 140}});
    lvFunctions->setSortingEnabled(true);
    lvFunctions->sortByColumn(0, Qt::AscendingOrder);
    (new QVBoxLayout(tsFunktionen))->addWidget(lvFunctions);
    lvOperators = NewList(tsOperatoren, "lvOperators",
                          {{QStringLiteral("Symbol"), 140}, {QStringLiteral("Operanden"), 250}, {QStringLiteral("Ergebnis"), 150}});
    // This list never turns sorting on, so the operators keep the order of the table.
    for (const auto& op : kOperators)
        new QTreeWidgetItem(lvOperators, {QString::fromUtf8(op[0]), QString::fromUtf8(op[1]), QString::fromUtf8(op[2])});
    (new QVBoxLayout(tsOperatoren))->addWidget(lvOperators);

    auto* lower = new QWidget;
    lbAusdruck = new QLabel(QStringLiteral("Ausdruck:"), lower);
    lbAusdruck->setObjectName(QStringLiteral("lbAusdruck"));
    meExpression = new TExprMemo(lower);
    meExpression->setObjectName(QStringLiteral("meExpression"));
    QFont bold = meExpression->font();
    bold.setBold(true);
    meExpression->setFont(bold);
    meExpression->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lbAusdruck->setBuddy(meExpression);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(lbAusdruck);
    lowerLayout->addWidget(meExpression);

    spHorizontal = new QSplitter(Qt::Vertical, this);
    spHorizontal->setObjectName(QStringLiteral("spHorizontal"));
    spHorizontal->addWidget(pcInfo);
    spHorizontal->addWidget(lower);
    spHorizontal->setSizes({300, 100});

    lbInfo = new QLabel(this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->setWordWrap(true);
    btOk = new QPushButton(QStringLiteral("&OK"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    btAbbrechen->setObjectName(QStringLiteral("btAbbrechen"));
    auto* info = new QHBoxLayout;
    info->addWidget(lbInfo, 1);
    info->addWidget(btOk);
    info->addWidget(btAbbrechen);
    stInfo = new QStatusBar(this);
    stInfo->setObjectName(QStringLiteral("stInfo"));
    stInfo->setSizeGripEnabled(false);

    auto* l = new QVBoxLayout(this);
    l->addWidget(spHorizontal, 1);
    l->addLayout(info);
    l->addWidget(stInfo);

    pmMenu = new QMenu(this);
    pmMenu->setObjectName(QStringLiteral("pmMenu"));
    miSpeichern = AddFormMenuAction(this, pmMenu, QStringLiteral("Speichern"), QKeySequence(Qt::Key_F12), "miSpeichern");
    miAbbrechen = AddFormMenuAction(this, pmMenu, QStringLiteral("Abbrechen"), QKeySequence(Qt::Key_Escape), "miAbbrechen");

    ConnectGuarded(btOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(miSpeichern, &QAction::triggered, [this] { DoOk(); });
    ConnectGuarded(btAbbrechen, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(miAbbrechen, &QAction::triggered, [this] { DoCancel(); });
    ConnectGuarded(tvObj, &QTreeWidget::currentItemChanged, [this] { tvObjChange(); });
    // This signal is connected by hand because the handler needs the expanded node, which the
    // other lambdas here do not take. The call to Guard is therefore written out.
    connect(tvObj, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
        TApplication::Instance().Guard(this, [this, node] { tvObjExpanding(node); });
    });
    ConnectGuarded(tvObj, &QTreeWidget::itemDoubleClicked, [this] { tvObjDblClick(); });
    ConnectGuarded(lvProps, &QTreeWidget::currentItemChanged, [this] { lvPropsChange(); });
    ConnectGuarded(lvProps, &QTreeWidget::itemDoubleClicked, [this] { lvPropsDblClick(); });
    ConnectGuarded(lvFunctions, &QTreeWidget::itemDoubleClicked, [this] { lvFunctionsDblClick(); });
    ConnectGuarded(lvOperators, &QTreeWidget::itemDoubleClicked, [this] { lvOperatorsDblClick(); });
    ConnectGuarded(lvFunctions, &QTreeWidget::currentItemChanged, [this] {
        if (QTreeWidgetItem* it = lvFunctions->currentItem()) {
            auto* fd = static_cast<const TFunctionDescriptor*>(it->data(0, DataRole).value<const void*>());
            if (fd) {
                // The tooltip is built when a row becomes current, not while the list is filled,
                // so a row has none before it was first selected.
                QString tip = fd->GetFriendlyDescription();
                if (!fd->GetFriendlyLongDescription().isEmpty())
                    tip += QStringLiteral("\n\n") + fd->GetFriendlyLongDescription();
                it->setToolTip(0, tip);
                lbInfo->setText(tip);
            }
        }
    });
    ConnectGuarded(meExpression, &QPlainTextEdit::textChanged, [this] { meExpressionChange(); });
    meExpression->onCaretMoved = [this] {
        // The event is posted rather than handled at once, so the lists are changed only after the
        // key or mouse event has been finished.
        QCoreApplication::postEvent(this, new TExprEdEvent(MsgFollowCaret));
    };
    meExpression->onMouseDown = [this](int pos) { fLastSelStart = pos; };
    meExpression->onDoubleClick = [this] { meExpressionDblClick(); };
    meExpression->onEscape = [this] { DoCancel(); };
    // Runs last because it already uses lbInfo, which must exist by then.
    FormCreate();
}

TfmExprEd::~TfmExprEd() = default;

void TfmExprEd::FormCreate()
{
    lbInfo->clear();
    fSelOptions = DefaultSelOptions;
}

QString TfmExprEd::expressionStr() const
{
    // Trimming means that positions in this text can differ from positions in the memo; Validate
    // adds the difference back before it marks an error.
    return meExpression->toPlainText().trimmed();
}

void TfmExprEd::SetFormula(TFormula* value)
{
    // Setting the same formula again does nothing, so descriptors added to it in the meantime do
    // not reach the lists this way.
    if (value == fFormula)
        return;
    fFormula = value;
    RefreshInfo();
}

int TfmExprEd::NodeLevel(QTreeWidgetItem* node) const
{
    // A top-level node has level 0, its children 1, and a null node also counts as 0.
    int level = 0;
    for (QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

void TfmExprEd::RefreshInfo()
{
    // The lists are emptied before the formula is checked, so setting a null formula leaves no
    // rows that point to the descriptors of the previous one.
    tvObj->clear();
    lvProps->clear();
    lvFunctions->clear();
    if (!fFormula)
        return;
    QTreeWidgetItem* constNode = nullptr;
    if (Has(soConstAndVars)) {
        constNode = new QTreeWidgetItem(tvObj, {QStringLiteral("Konstanten, Variablen")});
        // The null class marks this node: tvObjChange answers it with the variable list, and
        // BuildPropPath leaves its caption out of the path.
        constNode->setData(0, ClassRole, QVariant::fromValue<const void*>(nullptr));
    }
    if (Has(soObjects)) {
        if (Has(soSingleRoot))
            Assert(fFormula->GetObjectCount() == 1, QStringLiteral("FExprEd.TfmExprEd.RefreshInfo 1"));
        for (int i = 0; i < fFormula->GetObjectCount(); ++i) {
            const TObjectDescriptor* od = fFormula->GetObject(i);
            if (!od->fClassRef)
                continue;
            // A named object gets a node of its own. The relations of an unnamed one hang directly
            // below the constants node, since its members are written without a prefix; GetVarList
            // adds its properties.
            if (!od->FName.isEmpty()) {
                auto* node = new QTreeWidgetItem(tvObj, {od->FName});
                node->setData(0, ClassRole, QVariant::fromValue<const void*>(od->fClassRef));
                if (!Has(soNoRels))
                    AddObjects(node, 1, od->fClassRef);
            } else if (constNode)
                AddObjects(constNode, 0, od->fClassRef);
        }
    }
    if (Has(soFunctions)) {
        // With sorting left on, the list would be sorted again while rows are still being added.
        lvFunctions->setSortingEnabled(false);
        for (int i = 0; i < fFormula->GetFunctionCount(); ++i) {
            const TFunctionDescriptor* fd = fFormula->GetFunction(i);
            auto* row = new QTreeWidgetItem(lvFunctions, {fd->FName, fd->GetFriendlyParamsName(), GetFriendlyTypeName(fd->fFmType)});
            row->setData(0, DataRole, QVariant::fromValue<const void*>(fd));
        }
        lvFunctions->setSortingEnabled(true);
        lvFunctions->sortByColumn(0, Qt::AscendingOrder);
    }
}

void TfmExprEd::AddObjects(QTreeWidgetItem* node, int depth, const TClassInfo* cls)
{
    // The depth counts up before it is tested. A call with 1 adds one level and stops, as 2 < 2
    // fails; a call with 0 adds the children and, through one recursion, the grandchildren.
    ++depth;
    if (!cls)
        return;
    std::vector<const TPropInfo*> props;
    TypInfoProxy::GetPropList(cls, TypeKindSet({tkClass}), &props);
    const bool isRecord = cls->InheritsFrom(TRecord::StaticClass());
    for (const TPropInfo* p : props) {
        TCPropInfo info(cls, p);
        // The cast is valid only for record classes, so isRecord must be tested first. Relations
        // that lead to many records are left out of the tree.
        if (isRecord && static_cast<const TPseudoPropMeta*>(cls)->GetPropDecoIsMultiRelation(p->NameIndex))
            continue;
        if (Has(soSimpleRel) && Has(soWriteOnly) && info.GetNoWrite())
            continue;
        auto* child = new QTreeWidgetItem(node, {p->Name});
        const TClassInfo* childClass = info.GetClassType();
        child->setData(0, ClassRole, QVariant::fromValue<const void*>(childClass));
        if (!Has(soSimpleRel) && depth < 2)
            AddObjects(child, depth, childClass);
    }
}

void TfmExprEd::tvObjExpanding(QTreeWidgetItem* node)
{
    // Relations can lead back to a class already on the path, so the depth is limited. Nodes from
    // level 6 on close again at once, and from level 5 on nothing more is loaded.
    if (NodeLevel(node) >= 6) {
        node->setExpanded(false);
        return;
    }
    if (Has(soSimpleRel) || NodeLevel(node) > 4)
        return;
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* child = node->child(i);
        // Loading runs one level ahead, so that a child with relations shows its expand mark
        // before it is opened. The test for zero children keeps a second expansion from adding the
        // same nodes twice.
        if (child->childCount() == 0)
            AddObjects(child, 1, ClassOf(child));
    }
}

void TfmExprEd::tvObjChange()
{
    QTreeWidgetItem* node = tvObj->currentItem();
    if (!node)
        return;
    const TClassInfo* cls = ClassOf(node);
    if (cls) {
        lvProps->clear();
        // With soSimpleRel, a node below the top level leaves the property list empty on purpose;
        // the empty branch keeps the later ones from filling it.
        if (Has(soSimpleRel) && node->parent())
            ;
        else if (Has(soProps))
            AddPropList(cls);
        else if (Has(soFields))
            AddFieldList(cls);
        QString what = cls->ClassName();
        // Records are shown by their table name. TRecord itself is excluded and keeps its class
        // name.
        if (cls->InheritsFrom(TRecord::StaticClass()) && cls != TRecord::StaticClass())
            what = static_cast<const TRecordClassInfo*>(cls)->GetTableName();
        stInfo->showMessage(node->text(0) + QStringLiteral(" : ") + what);
        lbInfo->clear();
    } else if (Has(soConstAndVars)) {
        GetVarList();
    }
}

void TfmExprEd::GetVarList()
{
    // The formula is used without a null check, because RefreshInfo adds nodes to the tree only
    // when there is one.
    lvProps->clear();
    for (int i = 0; i < fFormula->GetVariableCount(); ++i) {
        const TVariableDescriptor* vd = fFormula->GetVariable(i);
        new QTreeWidgetItem(lvProps, {vd->FName, GetFriendlyTypeName(vd->fFmType), SizeText(SizeOfType(vd->fFmType))});
    }
    for (int i = 0; i < fFormula->GetObjectCount(); ++i) {
        const TObjectDescriptor* od = fFormula->GetObject(i);
        if (od->FName.isEmpty() && od->fClassRef)
            AddPropList(od->fClassRef);
    }
}

void TfmExprEd::AddPropList(const TClassInfo* cls)
{
    // The set leaves out tkClass, as relations are shown as nodes of the tree and not as rows.
    const TTypeKinds scalar = TypeKindSet({tkInteger, tkChar, tkEnumeration, tkSet, tkFloat, tkString, tkLString,
                                           tkLWString, tkUString, tkVariant, tkInt64, tkWChar, tkDynArray});
    std::vector<const TPropInfo*> props;
    TypInfoProxy::GetPropList(cls, scalar, &props);
    for (const TPropInfo* p : props) {
        TCPropInfo info(cls, p);
        // A property without a value class has no type to display and is skipped, as is one that
        // cannot be written when soWriteOnly is set.
        TValueClass vc = info.GetValueClass();
        if (!vc || (Has(soWriteOnly) && info.GetNoWrite()))
            continue;
        auto* row = new QTreeWidgetItem(lvProps, {p->Name, vc->GetFriendlyTypeName(), SizeText(info.GetSize())});
        row->setData(0, DataRole, QVariant::fromValue<const void*>(p));
        row->setData(0, ClassRole, QVariant::fromValue<const void*>(cls));
    }
}

void TfmExprEd::AddFieldList(const TClassInfo* cls)
{
    // A class that is no record, or a record class without a table, simply yields no rows.
    if (!cls->InheritsFrom(TRecord::StaticClass()))
        return;
    TTable* table = static_cast<const TRecordClassInfo*>(cls)->GetTable();
    if (!table)
        return;
    for (TField* f : table->fFields) {
        // The null value is created just to ask for the readable type name, and the unique_ptr
        // frees it after each row.
        std::unique_ptr<TValue> v(f->CreateNullValue());
        new QTreeWidgetItem(lvProps, {f->fName, v ? v->GetFriendlyTypeName() : QString(), SizeText(f->fSize)});
    }
}

void TfmExprEd::lvPropsChange()
{
    QTreeWidgetItem* row = lvProps->currentItem();
    if (!row)
        return;
    // Remembers that a row became current, so that Validate can take this property when the
    // expression was left empty.
    fPropTouched = true;
    auto* p = static_cast<const TPropInfo*>(row->data(0, DataRole).value<const void*>());
    auto* cls = static_cast<const TClassInfo*>(row->data(0, ClassRole).value<const void*>());
    stInfo->showMessage(p && cls ? TCPropInfo(cls, p).GetInfoStr() : row->text(0));
    lbInfo->clear();
}

bool TfmExprEd::IsComplex(const QString& text)
{
    // Only the part before the first semicolon counts. "Kunde.Ort" is simple, "a+b" is complex,
    // and "Ort;a+b" is simple again because the scan ends at the semicolon. A blank makes a text
    // complex, and an empty text is simple.
    for (QChar c : text) {
        if (c == u';')
            return false;
        if (!IsPathChar(c))
            return true;
    }
    return false;
}

void TfmExprEd::meExpressionChange()
{
    fSimpleProp = TFormula::IsPropOnly(expressionStr());
}

void TfmExprEd::InsertText(const QString& text, bool replaceAllWhenSimple)
{
    if (!meExpression->isEnabled())
        return;
    // A simple text is replaced as a whole: with "Ort" in the memo, choosing "Name" leaves just
    // "Name". In a complex text the insertion goes to the caret or over the selection.
    if (replaceAllWhenSimple && !IsComplex(meExpression->toPlainText()))
        meExpression->selectAll();
    meExpression->insertPlainText(text);
    // Forgetting the last item makes the next caret event search the lists again, even if it finds
    // the same word.
    fLastItem.clear();
}

QString TfmExprEd::BuildPropPath(QTreeWidgetItem* node) const
{
    QStringList parts;
    for (QTreeWidgetItem* n = node; n; n = n->parent()) {
        if (!ClassOf(n))
            continue;
        // The single root is left out of the path, since Validate puts it in front itself. For
        // Land below Adresse below Kunde the result is "Adresse.Land" with soSingleRoot and
        // "Kunde.Adresse.Land" without.
        if (Has(soSingleRoot) && !n->parent())
            continue;
        parts.prepend(n->text(0));
    }
    return parts.join(u'.');
}

void TfmExprEd::tvObjDblClick()
{
    if (!Has(soRelProps) || !tvObj->currentItem())
        return;
    InsertText(BuildPropPath(tvObj->currentItem()), true);
}

void TfmExprEd::lvPropsDblClick()
{
    if (!(Has(soProps) || Has(soFields)) || !tvObj->currentItem() || !lvProps->currentItem())
        return;
    QString path = BuildPropPath(tvObj->currentItem());
    // The path is empty at the constants node and at a single root; the bare property name is
    // inserted then, without a leading dot.
    if (!path.isEmpty())
        path += u'.';
    InsertText(path + lvProps->currentItem()->text(0), true);
}

void TfmExprEd::lvFunctionsDblClick()
{
    QTreeWidgetItem* row = lvFunctions->currentItem();
    if (!Has(soFunctions) || !row)
        return;
    auto* fd = static_cast<const TFunctionDescriptor*>(row->data(0, DataRole).value<const void*>());
    InsertText(QStringLiteral("%1(%2)").arg(fd->FName, fd->GetFriendlyDescription()), false);
}

void TfmExprEd::lvOperatorsDblClick()
{
    // Operators go in at the caret and never replace the whole text, because they extend what is
    // already there.
    if (Has(soOperators) && lvOperators->currentItem())
        InsertText(lvOperators->currentItem()->text(0), false);
}

bool TfmExprEd::FormShortCut(QKeyEvent* key)
{
    // Enter in a list works like a double click there and is reported as handled, so it does not
    // go on to the base class. With Shift held, this block is passed over.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
        QWidget* f = focusWidget();
        if (f == tvObj) {
            tvObjDblClick();
            return true;
        }
        if (f == lvProps) {
            lvPropsDblClick();
            return true;
        }
        if (f == lvFunctions) {
            lvFunctionsDblClick();
            return true;
        }
        if (f == lvOperators) {
            lvOperatorsDblClick();
            return true;
        }
    }
    // Qt's tree view expands everything below the current node on this key, and each expansion
    // here would load more levels, so the key is swallowed.
    if (key->key() == Qt::Key_Asterisk && (key->modifiers() & Qt::KeypadModifier) && focusWidget() == tvObj)
        return true;
    return TFormBaseDetail::FormShortCut(key);
}

void TfmExprEd::FormShow()
{
    TFormBaseDetail::FormShow();
    // The tab numbers follow the order of the addTab calls in the constructor: 0 variables, 1
    // functions, 2 operators. Reordering the tabs there means changing them here and in
    // SelectPath.
    pcInfo->setTabVisible(2, Has(soOperators));
    pcInfo->setTabVisible(1, Has(soFunctions));
    pcInfo->setTabVisible(0, Has(soConstAndVars) || Has(soObjects));
    pcInfo->setVisible(Has(soConstAndVars) || Has(soObjects) || Has(soFunctions) || Has(soOperators));
    for (int i = 0; i < 3; ++i)
        if (pcInfo->isTabVisible(i)) {
            pcInfo->setCurrentIndex(i);
            break;
        }
    lvProps->setVisible(Has(soConstAndVars) || Has(soProps) || Has(soFields));
    fLastItem.clear();
    fLastIT = itOperator;
    fPropTouched = false;
    // An empty expression has nothing to look up, so the root is selected to show its properties.
    // In the other cases the lookup is posted and runs after the form has been shown.
    if (Has(soSingleRoot) && expressionStr().isEmpty()) {
        if (tvObj->topLevelItemCount() > 0)
            tvObj->setCurrentItem(tvObj->topLevelItem(0));
    } else
        QCoreApplication::postEvent(this, new TExprEdEvent(MsgAfterShow));
}

void TfmExprEd::customEvent(QEvent* e)
{
    // Both message numbers lead to the same action, so msg is not looked at. Guard is needed
    // because an exception must not escape into Qt's event loop.
    if (dynamic_cast<TExprEdEvent*>(e)) {
        TApplication::Instance().Guard(this, [this] { SelectItemUnderCaret(); });
        return;
    }
    TFormBaseDetail::customEvent(e);
}

bool TfmExprEd::SelectInList(TCListView* list, const QString& name, bool prefixPass)
{
    // The whole list is searched for an exact match before any prefix counts, so "Ort" finds the
    // row "Ort" even if "Ortsteil" stands above it. In the prefix pass an empty name matches the
    // first row.
    for (int pass = 0; pass < (prefixPass ? 2 : 1); ++pass)
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = list->topLevelItem(i);
            const bool hit = pass == 0 ? row->text(0).compare(name, Qt::CaseInsensitive) == 0
                                       : row->text(0).startsWith(name, Qt::CaseInsensitive);
            if (hit) {
                list->setCurrentItem(row);
                list->scrollToItem(row);
                return true;
            }
        }
    return false;
}

void TfmExprEd::SelectFunction(const QString& word)
{
    if (SelectInList(lvFunctions, word, true))
        pcInfo->setCurrentWidget(tsFunktionen);
}

void TfmExprEd::SelectPath(const QString& path)
{
    QTreeWidgetItem* previous = tvObj->currentItem();
    const QStringList parts = path.split(u'.');
    QList<QTreeWidgetItem*> siblings;
    auto topLevel = [this] {
        QList<QTreeWidgetItem*> r;
        for (int i = 0; i < tvObj->topLevelItemCount(); ++i)
            r << tvObj->topLevelItem(i);
        return r;
    };
    siblings = topLevel();
    // With a single root the text does not name it, so the search starts at its children. A root
    // without children is itself the only candidate.
    if (Has(soSingleRoot) && !siblings.isEmpty()) {
        QTreeWidgetItem* root = siblings.first();
        siblings.clear();
        for (int i = 0; i < root->childCount(); ++i)
            siblings << root->child(i);
        if (siblings.isEmpty())
            siblings << root;
    }
    QTreeWidgetItem* found = nullptr;
    int used = 0;
    for (int k = 0; k < parts.size(); ++k) {
        const bool last = k == parts.size() - 1;
        QTreeWidgetItem* hit = nullptr;
        for (QTreeWidgetItem* n : siblings)
            if (n->text(0).compare(parts[k], Qt::CaseInsensitive) == 0) {
                hit = n;
                break;
            }
        // Only the last part may match by its beginning, as it may still be being typed; the parts
        // before it must match in full.
        if (!hit && last)
            for (QTreeWidgetItem* n : siblings)
                if (n->text(0).startsWith(parts[k], Qt::CaseInsensitive)) {
                    hit = n;
                    break;
                }
        if (!hit)
            break;
        found = hit;
        // Counts the parts found in the tree. For "Kunde.Adresse.Ort" with nodes for the first
        // two, it ends at 2, and parts[2], "Ort", is then sought in the property list.
        used = k + 1;
        if (!last) {
            // Expanding triggers tvObjExpanding, which loads the level below these children, so
            // the next round finds the nodes it needs.
            hit->setExpanded(true);
            siblings.clear();
            for (int i = 0; i < hit->childCount(); ++i)
                siblings << hit->child(i);
        }
    }
    const bool onVariablen = pcInfo->isTabVisible(0);
    if (found) {
        // Changing the current node refills lvProps through tvObjChange, so this has to come
        // before the search in that list.
        tvObj->setCurrentItem(found);
        tvObj->scrollToItem(found);
        if (used < parts.size() && SelectInList(lvProps, parts[used], true) && onVariablen)
            pcInfo->setCurrentWidget(tsVariablen);
        return;
    }
    // If no node matches, the text may name a variable, so the first node is selected to bring up
    // its list and the whole path is sought there. If that fails too, the earlier selection comes
    // back.
    if (tvObj->topLevelItemCount() > 0)
        tvObj->setCurrentItem(tvObj->topLevelItem(0));
    if (SelectInList(lvProps, path, Has(soSingleRoot))) {
        if (onVariablen)
            pcInfo->setCurrentWidget(tsVariablen);
    } else if (previous)
        tvObj->setCurrentItem(previous);
}

void TfmExprEd::SelectItemUnderCaret()
{
    fPropTouched = false;
    const QString text = meExpression->toPlainText();
    const bool propLists = Has(soConstAndVars) || Has(soProps) || Has(soFields);
    QString word;
    TItemType kind = itOperator;
    // A simple text counts as one property wherever the caret stands, and only its part before the
    // first semicolon is looked up.
    if (!IsComplex(text) && propLists) {
        word = text.section(u';', 0, 0);
        while (word.endsWith(u' '))
            word.chop(1);
        kind = itProp;
    } else {
        int pos = meExpression->textCursor().position();
        int start = pos;
        // A caret right behind an opening bracket still belongs to the name before it. In "Summe("
        // with the caret at 6, start steps back to 5, the word becomes "Summe", and the bracket at
        // 5 makes it a function.
        if (start > 0 && text.at(start - 1) == u'(')
            --start;
        int end = start;
        while (start > 0 && IsPathChar(text.at(start - 1)))
            --start;
        while (end < text.size() && IsPathChar(text.at(end)))
            ++end;
        word = text.mid(start, end - start);
        if (!word.isEmpty())
            kind = end < text.size() && text.at(end) == u'(' ? itFunction : itProp;
        else {
            word = pos < text.size() ? QString(text.at(pos)) : QString();
            kind = itOperator;
        }
    }
    // While the caret moves within the same word nothing is selected again, so a selection the
    // user made in the lists stays.
    if (word == fLastItem && kind == fLastIT)
        return;
    fLastItem = word;
    fLastIT = kind;
    if (word.isEmpty())
        return;
    if (kind == itFunction && Has(soFunctions))
        SelectFunction(word);
    else if (kind == itProp && propLists)
        SelectPath(word);
}

void TfmExprEd::meExpressionDblClick()
{
    const QString text = meExpression->toPlainText();
    // The position dates from the last mouse press and is limited to the current text. It may
    // equal the length, hence the size checks before each access.
    const int at = qBound(0, fLastSelStart, int(text.size()));
    static const QString opens = QStringLiteral("(<[{"), closes = QStringLiteral(")>]}");
    auto select = [this](int from, int to) {
        QTextCursor c = meExpression->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        meExpression->setTextCursor(c);
    };
    if (at < text.size() && opens.contains(text.at(at))) {
        // All four kinds of bracket share one counter. In "(a[1])" from position 0 it goes 1, 2, 1
        // and reaches 0 at position 5, so positions 0 up to 6 are selected. Without a partner the
        // selection stays as it is.
        int depth = 0;
        for (int i = at; i < text.size(); ++i) {
            if (opens.contains(text.at(i)))
                ++depth;
            else if (closes.contains(text.at(i)) && --depth == 0) {
                select(at, i + 1);
                return;
            }
        }
        return;
    }
    if (at < text.size() && closes.contains(text.at(at))) {
        int depth = 0;
        // The same count runs backwards from a closing bracket, and the selection again includes
        // both brackets.
        for (int i = at; i >= 0; --i) {
            if (closes.contains(text.at(i)))
                ++depth;
            else if (opens.contains(text.at(i)) && --depth == 0) {
                select(i, at + 1);
                return;
            }
        }
        return;
    }
    static const QString extra = QStringLiteral("._@ÄÖÜäöüß");
    auto wordChar = [](QChar c) { return c.isLetterOrNumber() || extra.contains(c); };
    int start = at, end = at;
    while (start > 0 && wordChar(text.at(start - 1)))
        --start;
    while (end < text.size() && wordChar(text.at(end)))
        ++end;
    // If no word character touches the position, both ends are equal and the caret is just placed
    // there.
    select(start, end);
}

void TfmExprEd::Load()
{
    // Setting the text also fires textChanged, so meExpressionChange works out fSimpleProp for the
    // loaded text.
    meExpression->setPlainText(fFormula ? fFormula->GetFormula() : QString());
}

void TfmExprEd::Save()
{
    if (!fFormula)
        return;
    fFormula->SetPropOnly(fSimpleProp);
    fFormula->SetFormula(expressionStr());
}

void TfmExprEd::Validate()
{
    // A text taken for a property that contains other characters becomes an expression: "a + b"
    // turns into "= a + b", and fSimpleProp is then worked out again.
    if (fSimpleProp && IsComplex(expressionStr())) {
        meExpression->setPlainText(QStringLiteral("= ") + expressionStr());
        meExpressionChange();
    }
    // An empty expression with a property selected takes over that property, as if it had been
    // double-clicked.
    if (fPropTouched && expressionStr().isEmpty())
        lvPropsDblClick();
    TFormBaseDetail::Validate();
    if (!fFormula)
        return;
    const QString oldText = fFormula->GetFormula();
    const bool oldMode = fFormula->GetPropOnly();
    // The formula is shared with the caller and serves here only for a trial. The destructor puts
    // back mode and text on every way out, including the exceptions raised below; Save stores the
    // new text later.
    struct Restore {
        TFormula* f;
        QString text;
        bool mode;
        ~Restore()
        {
            f->SetPropOnly(mode);
            f->SetFormula(text);
        }
    } restore{fFormula, oldText, oldMode};
    // An empty expression is accepted here, without parsing and without a check of the result
    // type.
    const QString text = expressionStr();
    if (text.isEmpty())
        return;
    int shift = 0;
    if (Has(soSingleRoot)) {
        const QString root = tvObj->topLevelItemCount() ? tvObj->topLevelItem(0)->text(0) : QString();
        fFormula->SetPropOnly(true);
        fFormula->SetFormula(root + u'.' + text);
        // Error positions refer to the text with the root in front. With root "Kunde" and text
        // "Ort", "Kunde.Ort" is parsed and the shift is -6, so the seventh character maps to the
        // start of "Ort".
        shift = -int(root.size() + 1);
    } else {
        fFormula->SetPropOnly(fSimpleProp);
        if (fSimpleProp)
            fFormula->SetFormula(text);
        else {
            fFormula->SetFormula(text.mid(1));
            // Parsing starts behind the first character of the text, so each position found lies
            // one further to the right in the memo. For "= a" the parser sees " a", and its
            // position 2 becomes index 2 - 1 + 1 = 2, the "a".
            shift = 1;
        }
    }
    // The memo may carry blanks in front that the stored text does not.
    const QString memo = meExpression->toPlainText();
    // The text is a trimmed, non-empty copy of the memo, so it is always found and indexOf never
    // gives -1.
    shift += int(memo.indexOf(text));
    try {
        fFormula->Parse();
    } catch (const EFormulaSyntaxError& e) {
        // Parser positions count from 1 and the cursor from 0, hence the -1. The limits keep the
        // mark inside the memo, since a position outside the document cannot be set on a
        // QTextCursor.
        int from = qBound(0, e.fPosInfo.lastPos - 1 + shift, int(memo.size()));
        const int to = qBound(from, e.fPosInfo.pos - 1 + shift, int(memo.size()));
        // The scan of a symbol starts at the blanks in front of it; the mark starts at the symbol.
        while (from < to && memo.at(from).isSpace())
            ++from;
        QTextCursor c = meExpression->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        meExpression->setTextCursor(c);
        SetActiveControl(meExpression);
        EValidationViolation::CreateAndRaise(e.Message(), 0, meExpression);
    }
    // A set of 0 means that the caller accepts any result type. The type is asked for only after
    // Parse has gone through.
    if (fResultTypes != 0 && !(fResultTypes & FormulaTypeSet(fFormula->ResultType())))
        EValidationViolation::CreateAndRaise(QStringLiteral("Ungültiger Ergebnis-Typ"), 0, meExpression);
}

bool EditFormulaText(TFormula* formula, QString& text, TSelOptions options, const QPoint& place, TFormulaTypes resultTypes)
{
    std::unique_ptr<TfmExprEd> ed(TFormBase::CreateForm<TfmExprEd>());
    // A null point, which is also (0, 0), leaves the position to the form.
    if (!place.isNull())
        ed->move(place);
    // The options must come before SetFormula, because RefreshInfo reads them while it fills the
    // lists.
    ed->SetSelOptions(options);
    ed->SetResultTypes(resultTypes);
    formula->SetFormula(text);
    ed->SetFormula(formula);
    ed->SetSimpleProp(TFormula::IsPropOnly(text));
    // On any result but mrOk the caller's text stays unchanged, though the formula has already
    // received that text above.
    if (ed->ShowData(dmChange) != mrOk)
        return false;
    text = formula->GetFormula();
    return true;
}
