/*
 * Builds an editing form at run time from the value filters handed to AddNamedFilter: a heading
 * for each filter, a row for each range of its range validators and a row for each parameter.
 * BuildRows records the input controls in fRefCtrlList, and WalkControls goes through the filters
 * in the same order to pair them with their ranges again. On that walk RefreshControls fills the
 * controls, Validate reads them into temporary values and RestoreControls writes them into the
 * filters. The two sub-dialogs work on the same filters, so their click handlers save first and
 * then post an event that runs Load again. Horizontal positions follow from fSectionWidths through
 * Place.
 */
#include "base/dialogs/FilterKompaktD.h"

#include "base/controls/CCtrls.h"
#include "base/controls/FCustBrowse.h"
#include "base/dialogs/FilterDialogParts.h"
#include "base/dialogs/FilterExprD.h"
#include "base/dialogs/FilterValueB.h"
#include "base/dialogs/IndexB.h"
#include "base/dialogs/LookUpBrowser.h"
#include "base/forms/Application.h"
#include "base/records/Filters.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/CTypInfo.h"
#include "base/values/Formula.h"
#include "base/values/SysFormat.h"
#include "base/values/Validators.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace {

// Posted by the form to itself after a sub-dialog, so that Load runs once the click handler has
// returned. Qt hands event types from QEvent::User upwards to customEvent.
class TKompaktAfterShowEvent : public QEvent {
public:
    TKompaktAfterShowEvent() : QEvent(QEvent::Type(QEvent::User + 332)) { }
};

// Dynamic property with the placing rule that Place reads. A widget without it reads as 0 and
// keeps the position it was given.
const char* const kCode = "placeCode";
const char* const kItem = "itemIndex";

// Also answers false for a null class. The casts to TRecordClassInfo in this form rely on this
// test.
bool IsRecord(const TClassInfo* cls) { return cls && cls->InheritsFrom(TRecord::StaticClass()); }

QIcon CheckGlyph(bool checked)
{
    // The unchecked glyph is a transparent picture of the same size, not a missing icon, so the
    // button's text does not shift when the tick appears.
    QPixmap pm(15, 15);
    pm.fill(Qt::transparent);
    if (checked) {
        QPainter p(&pm);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(3, 8, 6, 11);
        p.drawLine(6, 11, 12, 3);
    }
    return QIcon(pm);
}

// The value a control holds, written into `value` by its class.
void ReadControl(QWidget* w, TValue* value, bool fromNein)
{
    const TValueClass vc = value->ClassType();
    if (auto* rb = qobject_cast<QRadioButton*>(w)) {
        // In a boolean row the lower bound belongs to the "Nein" button and is stored inverted.
        // With "Ja" chosen, "Nein" is off and gives true, and "Ja" is on and gives true: both
        // bounds are equal.
        static_cast<TValueBoolean*>(value)->SetAsBoolean(fromNein ? !rb->isChecked() : rb->isChecked());
        return;
    }
    if (auto* cb = qobject_cast<QComboBox*>(w)) {
        // The position in the list is the ordinal value, so the entries must stand in the order of
        // the enumeration.
        static_cast<TValueOrd*>(value)->SetValue(cb->currentIndex());
        return;
    }
    if (auto* de = qobject_cast<TCustomDateEdit*>(w)) {
        static_cast<TValueFloat*>(value)->SetValue(de->GetAsDateTime());
        return;
    }
    if (auto* te = qobject_cast<TCustomTimeEdit*>(w)) {
        static_cast<TValueFloat*>(value)->SetValue(te->GetAsDateTime());
        return;
    }
    if (auto* ne = qobject_cast<TCustomNumericEdit*>(w)) {
        // One control class serves fractional and whole numbers, so the value's class decides
        // which accessor is used.
        if (vc->InheritsFrom(TValueFloat::StaticClass()))
            static_cast<TValueFloat*>(value)->SetValue(Extended(ne->GetAsExtended()));
        else
            static_cast<TValueOrd*>(value)->SetValue(ne->GetAsLongint());
        return;
    }
    auto* le = qobject_cast<QLineEdit*>(w);
    if (!le)
        return;
    if (auto* wc = dynamic_cast<TValueStringWildCard*>(value)) {
        // The control shows the pattern without its final asterisk, and it is added again here:
        // "Mei" becomes "Mei*" when the flag is set. The flag is kept aside and put back, so that
        // assigning the text cannot change the kind of the bound.
        const bool wild = wc->fWildcard;
        wc->SetAsString(wild ? le->text() + u'*' : le->text());
        wc->fWildcard = wild;
    } else if (vc->InheritsFrom(TValueOrd::StaticClass()) && !vc->InheritsFrom(TValueEnum::StaticClass())) {
        // Ordinals in a plain line edit are parsed as numbers, with surrounding spaces dropped.
        // Enumerations are kept out of this branch and go through SetAsString.
        int32_t n = 0;
        TryStrToInt(le->text().trimmed(), n);
        static_cast<TValueOrd*>(value)->SetValue(n);
    } else
        value->SetAsString(le->text());
}

// The counterpart of ReadControl; both must treat each kind of control alike, or loading and
// saving would alter a value that nobody touched.
void WriteControl(QWidget* w, TValue* value, bool toNein)
{
    if (auto* rb = qobject_cast<QRadioButton*>(w)) {
        const bool b = static_cast<TValueBoolean*>(value)->GetAsBoolean();
        // Qt does not let the checked button of an exclusive group be unchecked. For a range true
        // to true, the call on "Nein" thus has no effect, and the following call on "Ja" switches
        // the pair.
        rb->setChecked(toNein ? !b : b);
        return;
    }
    if (auto* cb = qobject_cast<QComboBox*>(w)) {
        cb->setCurrentIndex(static_cast<TValueOrd*>(value)->GetValue());
        return;
    }
    if (auto* de = qobject_cast<TCustomDateEdit*>(w)) {
        de->SetAsDateTime(static_cast<TValueFloat*>(value)->GetValue());
        return;
    }
    if (auto* te = qobject_cast<TCustomTimeEdit*>(w)) {
        te->SetAsDateTime(static_cast<TValueFloat*>(value)->GetValue());
        return;
    }
    if (auto* ne = qobject_cast<TCustomNumericEdit*>(w)) {
        if (value->ClassType()->InheritsFrom(TValueFloat::StaticClass()))
            ne->SetAsExtended(static_cast<TValueFloat*>(value)->GetValue());
        else
            ne->SetAsLongint(static_cast<TValueOrd*>(value)->GetValue());
        return;
    }
    auto* le = qobject_cast<QLineEdit*>(w);
    if (!le)
        return;
    if (auto* wc = dynamic_cast<TValueStringWildCard*>(value))
        le->setText(wc->DropLastAsterik());
    else if (value->ClassType()->InheritsFrom(TValueOrd::StaticClass()))
        le->setText(QString::number(static_cast<TValueOrd*>(value)->GetValue()));
    else
        le->setText(value->GetAsString());
}

} // namespace

TfmKompaktFilterDetail::TfmKompaktFilterDetail(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmKompaktFilterDetail"));
    setWindowTitle(QStringLiteral("Filtereinstellungen"));
    SetBorderStyle(bsSizeable);
    setMinimumSize(545, 359);
    resize(620, 420);

    pnTop = new QWidget(this);
    pnTop->setObjectName(QStringLiteral("pnTop"));
    lbName = new QLabel(QStringLiteral("Name:"), pnTop);
    lbName->setObjectName(QStringLiteral("lbName"));
    edName = new QLineEdit(pnTop);
    edName->setObjectName(QStringLiteral("edName"));
    lbName->setBuddy(edName);
    cbTemporaer = new QCheckBox(QStringLiteral("Temporär"), pnTop);
    cbTemporaer->setObjectName(QStringLiteral("cbTemporaer"));
    auto* top = new QHBoxLayout(pnTop);
    top->addWidget(lbName);
    top->addWidget(edName, 1);
    top->addWidget(cbTemporaer);
    // The name line takes no room until SetFilterName or SetTemporaer asks for it.
    pnTop->setFixedHeight(0);
    lbName->hide();
    edName->hide();
    cbTemporaer->hide();

    hcFelder = new QHeaderView(Qt::Horizontal, this);
    hcFelder->setObjectName(QStringLiteral("hcFelder"));
    // The model has no rows; it only supplies the three captions of the header.
    auto* model = new QStandardItemModel(0, 3, hcFelder);
    model->setHorizontalHeaderLabels({QStringLiteral("Datenfeld"), QStringLiteral("von"), QStringLiteral("bis")});
    model->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    model->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignCenter);
    model->horizontalHeaderItem(2)->setTextAlignment(Qt::AlignCenter);
    hcFelder->setModel(model);
    // The user cannot drag the columns. Their widths change only in sxFelderResize, together with
    // the controls below them.
    hcFelder->setSectionResizeMode(QHeaderView::Fixed);
    for (int i = 0; i < 3; ++i)
        hcFelder->resizeSection(i, fSectionWidths[i]);
    // A header line, not a stretching area: the layout would give it a share of the height.
    hcFelder->setFixedHeight(hcFelder->sizeHint().height());

    sxFelder = new QScrollArea(this);
    sxFelder->setObjectName(QStringLiteral("sxFelder"));
    // BuildRows sets the content's size itself. The content has no layout, and its children stand
    // at computed positions.
    sxFelder->setWidgetResizable(false);
    sxContent = new QWidget;
    sxContent->setObjectName(QStringLiteral("sxContent"));
    sxFelder->setWidget(sxContent);

    auto* bottom = new QWidget(this);
    lbIndex = new QLabel(QStringLiteral("Sortierung:"), bottom);
    lbIndex->setObjectName(QStringLiteral("lbIndex"));
    edIndex = new TSpeedEdit(bottom);
    edIndex->setObjectName(QStringLiteral("edIndex"));
    lbIndex->setBuddy(edIndex);
    edIndexName = new QLineEdit(bottom);
    edIndexName->setObjectName(QStringLiteral("edIndexName"));
    edIndexName->setEnabled(false);
    // The sort line stays hidden unless Load finds a key number of 0 or more.
    for (QWidget* w : {static_cast<QWidget*>(lbIndex), static_cast<QWidget*>(edIndex), static_cast<QWidget*>(edIndexName)})
        w->hide();
    btZuruecksetzen = new QPushButton(QStringLiteral("&Zurücksetzen"), bottom);
    btZuruecksetzen->setObjectName(QStringLiteral("btZuruecksetzen"));
    btZuruecksetzen->hide();
    btZuruecksetzen->setEnabled(false);
    btOk = new QPushButton(QStringLiteral("&OK"), bottom);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), bottom);
    btAbbrechen->setObjectName(QStringLiteral("btAbbrechen"));
    auto* b = new QHBoxLayout(bottom);
    b->addWidget(lbIndex);
    b->addWidget(edIndex);
    b->addWidget(edIndexName, 1);
    b->addStretch();
    b->addWidget(btZuruecksetzen);
    b->addWidget(btOk);
    b->addWidget(btAbbrechen);

    auto* l = new QVBoxLayout(this);
    l->addWidget(pnTop);
    l->addWidget(hcFelder);
    l->addWidget(sxFelder, 1);
    l->addWidget(bottom);

    auto* pm = new QMenu(this);
    miSpeichern = AddFormMenuAction(this, pm, QStringLiteral("Speichern"), QKeySequence(Qt::Key_F12), "miSpeichern");
    miAbbrechen = AddFormMenuAction(this, pm, QStringLiteral("Abbrechen"), QKeySequence(Qt::Key_Escape), "miAbbrechen");
    ConnectGuarded(btOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(miSpeichern, &QAction::triggered, [this] { DoOk(); });
    ConnectGuarded(btAbbrechen, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(miAbbrechen, &QAction::triggered, [this] { DoCancel(); });
    ConnectGuarded(btZuruecksetzen, &QPushButton::clicked, [this] { ZuruecksetzenClick(); });
    edIndex->onSelect = TNotifyEvent(this, edIndex, [this](QObject*) {
        TApplication::Instance().Guard(this, [this] { edIndexSelect(); });
    });
    edIndex->installEventFilter(this);
    // The columns follow the viewport rather than the form, because a scroll bar that appears also
    // narrows the viewport.
    sxFelder->viewport()->installEventFilter(this);
}

TfmKompaktFilterDetail::~TfmKompaktFilterDetail() = default;

// Scales a length to the form's percentage with integer division: s(25) at 125 percent is 3125 /
// 100 = 31.
int TfmKompaktFilterDetail::s(int n) const
{
    return n * ScaledPercent() / 100;
}

int TfmKompaktFilterDetail::SectionWidth(int i) const
{
    return fSectionWidths[i];
}

QString TfmKompaktFilterDetail::filterName() const { return edName->text(); }

// Setting the name also makes the name line visible. A caller that sets neither name nor temporary
// flag gets the form without that line.
void TfmKompaktFilterDetail::SetFilterName(const QString& name)
{
    edName->setText(name);
    lbName->show();
    edName->show();
    pnTop->setFixedHeight(s(45));
}

bool TfmKompaktFilterDetail::temporaer() const { return cbTemporaer->isChecked(); }

void TfmKompaktFilterDetail::SetTemporaer(bool value)
{
    cbTemporaer->setChecked(value);
    cbTemporaer->show();
    pnTop->setFixedHeight(s(45));
}

// Adds a filter to the form; its place in the list decides the place of its rows. The filter is
// kept as a bare pointer and edited in place, so it has to live as long as it is listed. Rows
// appear only with the next Load.
void TfmKompaktFilterDetail::AddNamedFilter(TValueFilter* valueFilter, const TClassInfo* classRef, const QString& friendlyName)
{
    Assert(valueFilter != nullptr, QStringLiteral("FKompaktFilterD.AddNamedFilter 1"));
    Assert(classRef != nullptr, QStringLiteral("FKompaktFilterD.AddNamedFilter 2"));
    valueFilter->AdjustForClass(classRef);
    auto item = std::make_unique<TKompaktFilterItem>();
    item->fValueFilter = valueFilter;
    item->fClassRef = classRef;
    // For a record class the name is that of its table, otherwise the class name without its first
    // letter, as in "TFoo" to "Foo". ExprFilterClick registers the object in the formula under
    // this name, whereas the friendly name is only for the heading.
    item->fName = IsRecord(classRef) ? static_cast<const TRecordClassInfo*>(classRef)->GetTableName()
                                     : classRef->ClassName().mid(1);
    item->fFriendlyName = friendlyName.isEmpty() ? item->fName : friendlyName;
    fFilterList.push_back(std::move(item));
}

// The references go first, as they would point to deleted controls. The list entries are dropped,
// but the value filters they point to are not deleted.
void TfmKompaktFilterDetail::ClearFilters()
{
    fRefCtrlList.clear();
    // Direct children only: deleting a boolean row's panel deletes its radio buttons too, and a
    // recursive list would name them a second time.
    qDeleteAll(sxContent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    fFilterList.clear();
}

// Sets left edge and width from the widget's code and leaves top and height alone. Codes 1 to 3
// fill a column, 4 fills both value columns, and 5 to 7 start at a column but keep the widget's
// own width. With widths 200, 150 and 150 at 100 percent, code 2 gives left 201 and width 148, and
// code 3 gives left 351.
void TfmKompaktFilterDetail::Place(QWidget* w)
{
    const int code = w->property(kCode).toInt();
    const int w0 = fSectionWidths[0], w1 = fSectionWidths[1], w2 = fSectionWidths[2];
    int left = 0, width = w->width();
    switch (code) {
    case 1: left = s(12); width = w0 - s(16); break;
    case 2: left = w0 + s(1); width = w1 - s(2); break;
    case 3: left = w0 + w1 + s(1); width = w2 - s(2); break;
    case 4: left = w0 + s(1); width = w1 + w2 - s(2); break;
    case 5: left = s(12); break;
    case 6: left = w0 + s(1); break;
    case 7: left = w0 + w1 + s(1); break;
    default:
        if (code >= 8) {
            // A code of 8 or more is itself a width, set against the right edge of the last
            // column.
            left = w0 + w1 + w2 - code + s(1);
            width = code - s(2);
        } else if (code <= -8) {
            // A code of -8 or less spans both value columns, shortened by its amount: with columns
            // of 150 each, -150 leaves 300 - 152 = 148 at 100 percent.
            left = w0 + s(1);
            width = w1 + w2 - s(2 - code);
        } else
            return;
    }
    w->setGeometry(left, w->y(), width, w->height());
}

// Has to run after each change of fSectionWidths, since the controls do not follow the columns by
// themselves.
void TfmKompaktFilterDetail::PlaceAll()
{
    for (QWidget* w : sxContent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        Place(w);
}

// The first filter alone decides which table the sort order belongs to. The result is null without
// filters or when that filter's class is not a record class, and the callers then do nothing.
TTable* TfmKompaktFilterDetail::IndexTable() const
{
    if (fFilterList.empty() || !IsRecord(fFilterList.front()->fClassRef))
        return nullptr;
    return static_cast<const TRecordClassInfo*>(fFilterList.front()->fClassRef)->GetTable();
}

// Checks the typed index number when the field is left. A number that names no unique index opens
// the chooser, and the field is read once more afterwards. If it still names none, fKeyNo and the
// shown index name stay as they were.
void TfmKompaktFilterDetail::edIndexExit()
{
    TTable* table = IndexTable();
    if (!table)
        return;
    TIndex* index = table->GetIndexByNo(edIndex->text().trimmed().toInt());
    // The test for empty text is needed besides the others because toInt turns an empty text into
    // 0, which could be the number of an index.
    if (!index || !index->GetUnique() || edIndex->text().trimmed().isEmpty()) {
        edIndexSelect();
        index = table->GetIndexByNo(edIndex->text().trimmed().toInt());
    }
    if (index && index->GetUnique()) {
        edIndex->setText(QString::number(index->fNo));
        fKeyNo = int8_t(index->fNo);
        edIndexName->setText(index->GetFriendlyName());
    }
}

void TfmKompaktFilterDetail::edIndexSelect()
{
    TTable* table = IndexTable();
    if (!table)
        return;
    std::unique_ptr<TfmIndexB> chooser(TFormBase::CreateForm<TfmIndexB>());
    chooser->SetTable(table);
    chooser->SetSelectedText(edIndex->text());
    // Closing the chooser with OK but without an index changes nothing, just like cancelling.
    if (chooser->ShowModal() == mrOk && chooser->index()) {
        edIndex->setText(chooser->GetSelectedText());
        fKeyNo = int8_t(chooser->index()->fNo);
        edIndexName->setText(chooser->index()->GetFriendlyName());
    }
}

namespace {
// The hour-glass while a whole filter is loaded or written back.
struct TKompaktWaitCursor {
    // Qt stacks override cursors, so every set needs exactly one restore. The destructor provides
    // it even when loading or saving ends in an exception.
    TKompaktWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TKompaktWaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

void TfmKompaktFilterDetail::DoLoad()
{
    TKompaktWaitCursor cursor;
    TFormBaseDetail::DoLoad();
}

void TfmKompaktFilterDetail::DoSave()
{
    TKompaktWaitCursor cursor;
    TFormBaseDetail::DoSave();
}

// Can run repeatedly on the same form: it sets the state of the buttons, deletes all rows and
// builds them anew from the filters. What was typed but not saved before is lost, which is why the
// sub-dialog handlers call DoSave first.
void TfmKompaktFilterDetail::Load()
{
    TFormBaseDetail::Load();
    // Emptied before the controls are deleted, so that a focus change during the rebuild finds no
    // stale pair in eventFilter.
    fRefCtrlList.clear();
    // A negative key number means that the form is used without a sort order.
    if (fKeyNo >= 0) {
        for (QWidget* w : {static_cast<QWidget*>(lbIndex), static_cast<QWidget*>(edIndex), static_cast<QWidget*>(edIndexName)})
            w->show();
        edIndex->setText(QString::number(fKeyNo));
        if (TTable* table = IndexTable())
            if (TIndex* index = table->GetIndexByNo(fKeyNo))
                edIndexName->setText(index->GetFriendlyName());
        edIndex->setEnabled(!FReadOnly);
    }
    edName->setReadOnly(FReadOnly);
    btOk->setVisible(!FReadOnly);
    btOk->setEnabled(!FReadOnly);
    miSpeichern->setVisible(!FReadOnly);
    miSpeichern->setEnabled(!FReadOnly);
    // The reset button is offered only if a handler is set and the form may be changed.
    const bool reset = !FReadOnly && bool(OnRuecksetzen);
    btZuruecksetzen->setVisible(reset);
    btZuruecksetzen->setEnabled(reset);
    sxFelder->hide();
    // Hides the area while its rows are replaced and shows it again on every way out, including an
    // exception from BuildRows.
    struct ShowAgain {
        QScrollArea* s;
        ~ShowAgain() { s->show(); }
    } again{sxFelder};
    qDeleteAll(sxContent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    // RefreshControls needs the reference list that BuildRows fills, so the order is fixed.
    BuildRows();
    RefreshControls();
}

// Creates the rows from top to bottom, with y as the running top edge. Every range adds exactly
// two entries to fRefCtrlList, the second null if one control covers both bounds, and every
// parameter adds one. WalkControls counts on this, so a change to the loops or to what they skip
// must be made in both methods.
void TfmKompaktFilterDetail::BuildRows()
{
    // The content is at least as wide as the viewport, so that the separating lines reach the
    // right edge.
    const int fullWidth = std::max(sxFelder->viewport()->width(), fSectionWidths[0] + fSectionWidths[1] + fSectionWidths[2]);
    QFont bold = lbName->font();
    int y = 0;
    // Finishes an input control: the code has to be set before Place reads it, and only the top is
    // given because Place works out the rest.
    auto input = [this](QWidget* w, int top, int code) {
        w->setProperty(kCode, code);
        w->move(w->x(), top);
        w->setEnabled(!FReadOnly);
        Place(w);
        w->show();
        return w;
    };
    for (size_t itemIndex = 0; itemIndex < fFilterList.size(); ++itemIndex) {
        TKompaktFilterItem& item = *fFilterList[itemIndex];
        y += s(20);
        auto* line = new QFrame(sxContent);
        line->setFrameShape(QFrame::HLine);
        line->setGeometry(0, y + s(4), fullWidth, s(4));
        line->show();
        auto* heading = new QLabel(item.fFriendlyName + u':', sxContent);
        heading->setObjectName(QStringLiteral("lbHeading%1").arg(itemIndex));
        heading->setFont(bold);
        // The heading is created after the line and filled with the background colour, so it
        // covers the part of the line behind the text.
        heading->setAutoFillBackground(true);
        heading->adjustSize();
        heading->move(s(12), y - s(6));
        heading->show();
        auto* detail = new QPushButton(QStringLiteral("Detail..."), sxContent);
        detail->setObjectName(QStringLiteral("btDetail%1").arg(itemIndex));
        // Under the "von" and "bis" columns at their own widths.
        detail->setProperty(kCode, 6);
        detail->setProperty(kItem, int(itemIndex));
        detail->setGeometry(0, y - s(8), s(80), s(24));
        auto* cond = new QPushButton(QStringLiteral("Bedingung..."), sxContent);
        cond->setObjectName(QStringLiteral("btBedingung%1").arg(itemIndex));
        cond->setProperty(kCode, 7);
        cond->setProperty(kItem, int(itemIndex));
        cond->setGeometry(0, y - s(8), s(100), s(24));
        // Puts the tick to the right of the text.
        cond->setLayoutDirection(Qt::RightToLeft);
        const QString condition = item.fValueFilter->Expression;
        cond->setIcon(CheckGlyph(!condition.isEmpty()));
        cond->setToolTip(condition);
        cond->setEnabled(!FReadOnly);
        for (QPushButton* btn : {detail, cond}) {
            Place(btn);
            btn->show();
        }
        // The rows are rebuilt after the sub-dialogs, so the buttons must not be deleted under their click.
        ConnectGuarded(detail, &QPushButton::clicked, [this, itemIndex] { DetailClick(int(itemIndex)); });
        // The handlers hold the filter's index, not a pointer into the row, so they do not depend
        // on widgets that a rebuild replaces.
        ConnectGuarded(cond, &QPushButton::clicked, [this, itemIndex] { ExprFilterClick(int(itemIndex)); });
        y += s(20);

        TValueFilter* filter = item.fValueFilter;
        for (int i = 0; i < filter->Count(); ++i) {
            const QString path = filter->Reference(i)->name;
            TCPropInfoChain chain;
            chain.SetRootClass(item.fClassRef);
            // A path that the class does not know still gets a row. Its kind then comes from the
            // stored value, and everything that depends on the field is left out.
            const bool resolved = chain.SetPropNameSafe(path) && !chain.GetEmpty();
            TField* field = resolved ? GetBaseField(&chain) : nullptr;
            TValidatorList* list = filter->ValidatorList(i);
            for (int j = 0; j < list->Count(); ++j) {
                // Only range validators can be shown as a pair of bounds; others are passed over
                // here and in WalkControls alike.
                auto* rv = dynamic_cast<TRangeValidator*>(list->Get(j));
                if (!rv)
                    continue;
                for (int k = 0; k < rv->Count(); ++k) {
                    TValue* from = rv->Get(k)->FromVal();
                    // The property's own class has precedence over the class of the stored lower
                    // bound.
                    const TValueClass vc = resolved && chain.GetValueClass() ? chain.GetValueClass() : from->ClassType();
                    auto* label = new QLabel(path + u':', sxContent);
                    label->setFont(bold);
                    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    label->setProperty(kCode, 1);
                    // The width of 10 is only a start value; Place sets the real one from the
                    // column.
                    label->setGeometry(0, y + s(2), 10, label->sizeHint().height());
                    Place(label);
                    label->show();
                    QWidget* von = nullptr;
                    QWidget* bis = nullptr;
                    // Built from filter, reference, validator and range: "_0_2_0_1" is the second
                    // range in the first validator of the third reference of the first filter.
                    const QString name = QStringLiteral("_%1_%2_%3_%4").arg(itemIndex).arg(i).arg(j).arg(k);
                    // A look-up: the field is known and its last class is a record class that answers one.
                    TRelate* relation = nullptr;
                    TField* right = nullptr;
                    const TClassInfo* last = resolved ? chain.GetLastClass() : nullptr;
                    const bool lookUp = field && IsRecord(last) && GetLookUpInfo(last, field, relation, right);
                    // Turns an edit into a look-up field. The details are stored in the edit
                    // itself, because the handler runs long after this loop's variables are gone
                    // and captures only the edit.
                    auto makeLookUp = [&](TSpeedEditInt* e) {
                        e->lookUpTable = relation ? relation->fPTable : static_cast<const TRecordClassInfo*>(last)->GetTable();
                        e->rightField = right;
                        // If the path ends in the very field that is looked up, the selection
                        // starts from the class one step earlier in the path.
                        e->fromClass = field == right ? chain.GetPreLastClass() : last;
                        e->onSelect = TNotifyEvent(this, e, [this, e](QObject*) {
                            TApplication::Instance().Guard(this, [e] {
                                TTable* fromTable = IsRecord(e->fromClass)
                                    ? static_cast<const TRecordClassInfo*>(e->fromClass)->GetTable()
                                    : nullptr;
                                RunLookUpSelection(e, e->lookUpTable, fromTable, e->rightField);
                            });
                        });
                        return e;
                    };
                    if (vc->InheritsFrom(TValueString::StaticClass()) || vc->InheritsFrom(TValueShortString::StaticClass())
                        || vc->InheritsFrom(TValueText::StaticClass())) {
                        for (QWidget** slot : {&von, &bis}) {
                            TCustomOverEdit* e = lookUp ? static_cast<TCustomOverEdit*>(makeLookUp(new TSpeedEditInt(sxContent)))
                                                        : new TOverEdit(sxContent);
                            // Maximum length and capitals are known only from the field; without
                            // one the edit takes text of any case.
                            if (field) {
                                e->SetMaxLength(field->fSize);
                                SetFilterUpperCase(e, field->GetIsUpCase());
                            }
                            *slot = e;
                        }
                        input(von, y, 2);
                        input(bis, y, 3);
                    } else if (vc->InheritsFrom(TValueDateTime::StaticClass())) {
                        // This branch stands before the one for floating-point values, because
                        // dates and times are read and written as TValueFloat too. Only a known
                        // field can ask for time edits; without one the row gets date edits.
                        const bool time = field && field->fDataType == 4;
                        for (QWidget** slot : {&von, &bis}) {
                            if (time) {
                                auto* t = new TTimeEdit(sxContent);
                                t->SetWithSec(true);
                                *slot = t;
                            } else {
                                auto* d = new TDateEdit(sxContent);
                                d->SetEmptyDate(true);
                                *slot = d;
                            }
                            (*slot)->resize((*slot)->sizeHint().width() + s(20), s(21));
                        }
                        // Codes 6 and 7 keep the width just taken from the size hint, where 2 and
                        // 3 would stretch the edits to the column.
                        input(von, y, 6);
                        input(bis, y, 7);
                    } else if (vc->InheritsFrom(TValueFloat::StaticClass())) {
                        // Length and decimals for a value without a field; a known field's numeric
                        // mask is asked for its own.
                        int l = 14, d = vc->InheritsFrom(TValueCurrency::StaticClass()) ? 4 : 6;
                        bool thousands = true;
                        if (field)
                            field->GetNumericMask(l, d, thousands);
                        for (QWidget** slot : {&von, &bis}) {
                            auto* e = new TNumericEdit(sxContent);
                            e->SetMaxLength(l);
                            e->SetDecimalLen(d);
                            e->SetPunctuated(thousands);
                            *slot = e;
                        }
                        input(von, y, 2);
                        input(bis, y, 3);
                    } else if (vc->InheritsFrom(TValueBoolean::StaticClass())) {
                        // Radio buttons with the same parent exclude each other. The panel limits
                        // that to this row; directly on the content, all boolean rows would form a
                        // single group.
                        auto* panel = new QWidget(sxContent);
                        panel->setGeometry(0, y, 10, s(21));
                        auto* nein = new QRadioButton(QStringLiteral("Nein"), panel);
                        nein->setObjectName(QStringLiteral("rbNein") + name);
                        nein->setChecked(true);
                        nein->setGeometry(0, s(4) - s(4), s(60), s(17));
                        auto* ja = new QRadioButton(QStringLiteral("Ja"), panel);
                        ja->setObjectName(QStringLiteral("rbJa") + name);
                        ja->setGeometry(s(62), 0, s(60), s(17));
                        input(panel, y, 4);
                        // The panel was enabled or disabled by input, and the buttons are set one
                        // by one to the same state.
                        nein->setEnabled(!FReadOnly);
                        ja->setEnabled(!FReadOnly);
                        label->setBuddy(panel);
                        // The pair stands for the two bounds in the reference list, although it is
                        // one choice; ReadControl explains the inversion of the first.
                        von = nein;
                        bis = ja;
                    } else if (vc->InheritsFrom(TValueEnum::StaticClass())) {
                        // One list stands for both bounds, so bis stays null. RestoreControls then
                        // sets the range from the chosen value to the same value.
                        auto* cb = new QComboBox(sxContent);
                        cb->addItems(FilterEnumTexts(field, resolved ? &chain : nullptr));
                        cb->resize(10, s(21));
                        von = input(cb, y, 4);
                    } else {
                        for (QWidget** slot : {&von, &bis}) {
                            if (lookUp) {
                                auto* e = makeLookUp(new TSpeedEditInt(sxContent));
                                e->SetMaxLength(11);
                                *slot = e;
                            } else {
                                auto* e = new TNumericEdit(sxContent);
                                // Of the field's mask only the length is used. Decimals and
                                // thousands are filled in by the call but ignored, since whole
                                // numbers are shown without either.
                                int l = 11, d = 0;
                                bool thousands = false;
                                if (field)
                                    field->GetNumericMask(l, d, thousands);
                                e->SetMaxLength(l);
                                e->SetDecimalLen(0);
                                e->SetPunctuated(false);
                                // Byte, word and cardinal edits get noSigned in addition to
                                // noShowZero.
                                const bool unsignedKind = vc->InheritsFrom(TValueByte::StaticClass())
                                    || vc->InheritsFrom(TValueWord::StaticClass()) || vc->InheritsFrom(TValueCardinal::StaticClass());
                                e->SetNumericOptions(NumOpt(noShowZero) | (unsignedKind ? NumOpt(noSigned) : 0));
                                *slot = e;
                            }
                        }
                        input(von, y, 2);
                        input(bis, y, 3);
                    }
                    von->setObjectName(QStringLiteral("edVon") + name);
                    if (bis && !qobject_cast<QRadioButton*>(bis))
                        bis->setObjectName(QStringLiteral("edBis") + name);
                    // A boolean row's label already points to its panel and keeps it.
                    if (!label->buddy())
                        label->setBuddy(von);
                    // Only the lower bound is watched, as VonExit copies from "von" to "bis" and
                    // not the other way.
                    if (qobject_cast<QLineEdit*>(von))
                        von->installEventFilter(this);
                    for (QWidget* w : {von, bis})
                        if (w)
                            w->setToolTip(path);
                    // Pushed even when bis is null, since the walk always takes two entries for a
                    // range.
                    fRefCtrlList.push_back(von);
                    fRefCtrlList.push_back(bis);
                    y += s(25);
                }
            }
        }
        const QStringList* names = filter->GetParamNames();
        if (!names->isEmpty()) {
            y += s(4);
            auto* pline = new QFrame(sxContent);
            pline->setFrameShape(QFrame::HLine);
            pline->setGeometry(s(36), y + s(4), fullWidth - s(36), s(4));
            pline->show();
            auto* plabel = new QLabel(QStringLiteral("Parameter") + u':', sxContent);
            plabel->setAutoFillBackground(true);
            plabel->adjustSize();
            plabel->move(s(48), y - s(6));
            plabel->show();
            y += s(16);
            const QStringList* values = filter->GetParamValues();
            for (int p = 0; p < names->size(); ++p) {
                auto* label = new QLabel(names->at(p) + u':', sxContent);
                label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                label->setProperty(kCode, 1);
                label->setGeometry(0, y + s(2), 10, label->sizeHint().height());
                Place(label);
                label->show();
                auto* e = new TOverEdit(sxContent);
                e->setObjectName(QStringLiteral("edParam_%1_%2").arg(itemIndex).arg(p));
                // A name without a stored value shows an empty text.
                e->setText(values->value(p));
                e->setProperty(kCode, -150);
                e->setGeometry(0, y, 10, s(21));
                e->setEnabled(!FReadOnly);
                e->show();
                label->setBuddy(e);
                fRefCtrlList.push_back(e);
                y += s(25);
            }
        }
    }
    // With the final y known, the content gets its height, and the scroll area can tell whether it
    // needs a scroll bar.
    sxContent->resize(fullWidth, y + s(8));
}

// Repeats the loops of BuildRows and hands each range or parameter out with its controls. A filter
// with two ranges and one parameter uses entries 0 and 1, 2 and 3, then 4, and the next filter
// starts at 5. The filters must have the same ranges and parameters as when the rows were built;
// after a change the rows have to be rebuilt first.
void TfmKompaktFilterDetail::WalkControls(const TRangeVisit& onRange, const TParamVisit& onParam)
{
    size_t c = 0;
    for (const auto& item : fFilterList) {
        TValueFilter* filter = item->fValueFilter;
        for (int i = 0; i < filter->Count(); ++i) {
            TValidatorList* list = filter->ValidatorList(i);
            for (int j = 0; j < list->Count(); ++j) {
                auto* rv = dynamic_cast<TRangeValidator*>(list->Get(j));
                if (!rv)
                    continue;
                for (int k = 0; k < rv->Count(); ++k) {
                    QWidget* von = fRefCtrlList.at(c++);
                    QWidget* bis = fRefCtrlList.at(c++);
                    onRange(*item, i, rv->Get(k), von, bis);
                }
            }
        }
        // The names decide the count, as in BuildRows; the list of values may be shorter.
        const int count = int(filter->GetParamNames()->size());
        for (int p = 0; p < count; ++p)
            onParam(filter, p, static_cast<QLineEdit*>(fRefCtrlList.at(c++)));
    }
}

void TfmKompaktFilterDetail::RefreshControls()
{
    WalkControls(
        [](TKompaktFilterItem&, int, TRange* range, QWidget* von, QWidget* bis) {
            // A radio button as the first control marks a boolean row, whose first control is read
            // and written inverted.
            const bool boolRow = qobject_cast<QRadioButton*>(von) != nullptr;
            WriteControl(von, range->FromVal(), boolRow);
            if (bis)
                WriteControl(bis, range->ToVal(), false);
        },
        [](TValueFilter* filter, int p, QLineEdit* edit) { edit->setText(filter->GetParamValues()->value(p)); });
}

void TfmKompaktFilterDetail::RestoreControls()
{
    WalkControls(
        [](TKompaktFilterItem&, int, TRange* range, QWidget* von, QWidget* bis) {
            const bool boolRow = qobject_cast<QRadioButton*>(von) != nullptr;
            // Read straight into the range's own value. Where there is no second control, the
            // bounds are then replaced by two separate copies of this value.
            ReadControl(von, range->FromVal(), boolRow);
            if (bis)
                ReadControl(bis, range->ToVal(), false);
            else
                range->SetBounds(range->FromVal()->CreateCopy(), range->FromVal()->CreateCopy());
        },
        [](TValueFilter* filter, int p, QLineEdit* edit) {
            QStringList* values = filter->GetParamValues();
            // Fills up missing values so that entry p exists: for p = 2 and an empty list, three
            // are added.
            while (values->size() <= p)
                *values << QString();
            (*values)[p] = edit->text();
        });
}

// Checks every row without touching the filters: the controls are read into temporary values of
// the same classes. The first violation raises an exception and ends the walk, so errors come up
// in the order of the rows.
void TfmKompaktFilterDetail::Validate()
{
    TFormBaseDetail::Validate();
    WalkControls(
        [this](TKompaktFilterItem& item, int ref, TRange* range, QWidget* von, QWidget* bis) {
            const QString path = item.fValueFilter->Reference(ref)->name;
            TCPropInfoChain chain;
            chain.SetRootClass(item.fClassRef);
            TField* field = chain.SetPropNameSafe(path) && !chain.GetEmpty() ? GetBaseField(&chain) : nullptr;
            std::unique_ptr<TValue> from = range->FromVal()->ClassType()->CreateEmpty();
            std::unique_ptr<TValue> to = range->ToVal()->ClassType()->CreateEmpty();
            // ReadControl adds the asterisk only if the flag is set, so the empty value has to
            // take it over from the real bound.
            if (auto* wc = dynamic_cast<TValueStringWildCard*>(from.get()))
                wc->fWildcard = static_cast<TValueStringWildCard*>(range->FromVal())->fWildcard;
            if (auto* wc = dynamic_cast<TValueStringWildCard*>(to.get()))
                wc->fWildcard = static_cast<TValueStringWildCard*>(range->ToVal())->fWildcard;
            const bool boolRow = qobject_cast<QRadioButton*>(von) != nullptr;
            ReadControl(von, from.get(), boolRow);
            if (bis)
                ReadControl(bis, to.get(), false);
            else
                to = from->CreateCopy();
            // Bounds with wildcards are ordered by their texts: two patterns do not compare.
            auto* wcVon = dynamic_cast<TValueStringWildCard*>(from.get());
            // The texts are compared in capitals and without wildcards: "mei" to "Mez" is in
            // order, as "MEI" does not come after "MEZ".
            auto* wcBis = dynamic_cast<TValueStringWildCard*>(to.get());
            const bool falscheFolge = wcVon && wcBis && (wcVon->fWildcard || wcBis->fWildcard)
                ? ACSCompareStr(wcVon->GetAsStringWithoutWildCards().toUpper(), wcBis->GetAsStringWithoutWildCards().toUpper()) > 0
                : from->Compare(to.get()) == coLower;
            if (falscheFolge) {
                // The focus is moved to the row in question before the exception leaves the walk.
                SetActiveControl(von);
                EValidationViolation::CreateAndRaise(
                    QStringLiteral("\"Bis\" %1 muss grösser oder gleich \"Von\" sein.").arg(path), 0, von);
            }
            // Without a field there are no rules to check beyond the order of the bounds.
            if (!field)
                return;
            try {
                field->ValidateByValueWON(from.get());
            } catch (const EValidationViolation& e) {
                // Raised again with the bound's name in front, as the field's own message does not
                // know which of the two edits it is about.
                EValidationViolation::CreateAndRaise(QStringLiteral("\"Von\"") + e.Message(), 0, von);
            }
            try {
                field->ValidateByValueWON(to.get());
            } catch (const EValidationViolation& e) {
                // In a row with a single control the message about the upper bound points to that
                // control.
                EValidationViolation::CreateAndRaise(QStringLiteral("\"Bis\"") + e.Message(), 0, bis ? bis : von);
            }
        },
        [](TValueFilter*, int, QLineEdit*) { });
    // The name is checked after all the rows, and only if the caller supplied a list of names
    // already taken.
    if (InvalidNames && InvalidNames->contains(filterName()))
        EValidationViolation::CreateAndRaise(
            QStringLiteral("Ein Filter %1 existiert bereits.").arg(InQuotes(filterName())), 0, edName);
}

void TfmKompaktFilterDetail::Save()
{
    TFormBaseDetail::Save();
    RestoreControls();
}

// Opens the browser for one filter's conditions, below the button that was clicked. The rows are
// rebuilt whatever the browser's result, because it is given the filter itself.
void TfmKompaktFilterDetail::DetailClick(int itemIndex)
{
    // Writes the typed values into the filter, from which the rebuilt rows will read them.
    DoSave();
    TKompaktFilterItem& item = *fFilterList.at(size_t(itemIndex));
    std::unique_ptr<TfmValueFilterBrowser> browser(TFormBase::CreateForm<TfmValueFilterBrowser>());
    browser->valueFilter = item.fValueFilter;
    browser->classRef = item.fClassRef;
    browser->readOnly = FReadOnly;
    if (QWidget* b = sxContent->findChild<QWidget*>(QStringLiteral("btDetail%1").arg(itemIndex)))
        browser->move(b->mapToGlobal(QPoint(0, b->height())));
    browser->ShowModal();
    browser.reset();
    // Posted rather than called: Load deletes the very button whose click is still being handled.
    QCoreApplication::postEvent(this, new TKompaktAfterShowEvent);
}

void TfmKompaktFilterDetail::ExprFilterClick(int itemIndex)
{
    DoSave();
    TKompaktFilterItem& item = *fFilterList.at(size_t(itemIndex));
    // A formula set for the whole form has precedence over the filter's own.
    TFormula* formula = fFormula ? fFormula : item.fValueFilter->GetFormula();
    formula->AddSimpleObject(item.fName, TInstance(), item.fClassRef);
    // Takes the object out of the formula again on every way out. The dialog is declared later and
    // so is destroyed earlier; the object stays registered for as long as the dialog exists.
    struct RemoveObject {
        TFormula* f;
        QString name;
        ~RemoveObject() { f->RemoveObject(name); }
    } remove{formula, item.fName};
    std::unique_ptr<TfmExprFilterD> dialog(TFormBase::CreateForm<TfmExprFilterD>());
    dialog->SetCaption(QStringLiteral("Filterbedingung"));
    dialog->SetValueFilter(item.fValueFilter);
    if (QWidget* b = sxContent->findChild<QWidget*>(QStringLiteral("btBedingung%1").arg(itemIndex)))
        dialog->move(b->mapToGlobal(QPoint(0, b->height())));
    // The dialog writes to the filter only when it saves, so cancelling needs no rebuild. After OK
    // the tick, the tool tip and the parameter rows may have changed.
    if (dialog->ShowData(dmChange) == mrOk)
        QCoreApplication::postEvent(this, new TKompaktAfterShowEvent);
}

void TfmKompaktFilterDetail::ZuruecksetzenClick()
{
    if (VtlMessageDlg(QStringLiteral("Filter wirklich zurücksetzen?"), mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    if (OnRuecksetzen)
        OnRuecksetzen();
    // Only the caption changes; the button still runs DoCancel.
    btAbbrechen->setText(QStringLiteral("Schließen"));
}

void TfmKompaktFilterDetail::customEvent(QEvent* e)
{
    if (dynamic_cast<TKompaktAfterShowEvent*>(e)) {
        TApplication::Instance().Guard(this, [this] { Load(); });
        return;
    }
    TFormBaseDetail::customEvent(e);
}

// Carries a changed lower bound over to the upper one if that is empty or still equals the old
// lower bound. Changing "100" to "200" turns a "bis" of "100" into "200", but leaves "500" alone.
// An emptied or unchanged "von" copies nothing.
void TfmKompaktFilterDetail::VonExit(QWidget* von)
{
    auto it = std::find(fRefCtrlList.begin(), fRefCtrlList.end(), von);
    Assert(it != fRefCtrlList.end(), QStringLiteral("FKompaktFilterD.VonExit 1"));
    auto* vonEdit = qobject_cast<TCustomEditEx*>(von);
    // The upper bound is the next entry, as BuildRows pushes the two in a row.
    auto* bisEdit = it + 1 != fRefCtrlList.end() ? qobject_cast<TCustomEditEx*>(*(it + 1)) : nullptr;
    Assert(vonEdit && bisEdit, QStringLiteral("FKompaktFilterD.VonExit 2"));
    const QString text = vonEdit->text();
    if (!text.isEmpty() && text != fVonAtEnter && (bisEdit->text().isEmpty() || bisEdit->text() == fVonAtEnter)) {
        bisEdit->setText(text);
        // The copied text is selected, so that typing in "bis" replaces it.
        bisEdit->selectAll();
    }
}

// Sends three kinds of event to their handlers: resizing of the viewport, leaving the index field,
// and entering or leaving a "von" edit. The text on entry has to be noted, since VonExit compares
// against it. An edit missing from the reference list, as during a rebuild, is ignored on leaving.
bool TfmKompaktFilterDetail::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sxFelder->viewport() && event->type() == QEvent::Resize)
        sxFelderResize(sxFelder->viewport()->width());
    else if (watched == edIndex && event->type() == QEvent::FocusOut)
        TApplication::Instance().Guard(this, [this] { edIndexExit(); });
    else if (auto* w = qobject_cast<QLineEdit*>(watched); w && watched != edIndex) {
        if (event->type() == QEvent::FocusIn)
            fVonAtEnter = w->text();
        else if (event->type() == QEvent::FocusOut && std::find(fRefCtrlList.begin(), fRefCtrlList.end(), w) != fRefCtrlList.end())
            TApplication::Instance().Guard(this, [this, w] { VonExit(w); });
    }
    return TFormBaseDetail::eventFilter(watched, event);
}

void TfmKompaktFilterDetail::resizeEvent(QResizeEvent* e)
{
    TFormBaseDetail::resizeEvent(e);
}

void TfmKompaktFilterDetail::sxFelderResize(int newWidth)
{
    // The first width only serves as the base for later differences; a negative value marks that
    // none is known yet.
    if (fLastsxFelderWidth < 0) {
        fLastsxFelderWidth = newWidth;
        return;
    }
    const int d = newWidth - fLastsxFelderWidth;
    if (d == 0)
        return;
    // The change is shared by the two value columns, and the label column keeps its width. For 5
    // pixels more, half is 2 and rem is 1, so one column grows by 2 and the other by 3. Shrinking
    // works the same way with negative numbers.
    const int half = d / 2;
    const int rem = d - 2 * half;
    fSectionWidths[1] += half + (fRemToLeft ? rem : 0);
    fSectionWidths[2] += half + (fRemToLeft ? 0 : rem);
    // The odd pixel goes to the other column next time, so that many small steps do not make one
    // column wider than the other.
    if (rem != 0)
        fRemToLeft = !fRemToLeft;
    for (int i = 1; i < 3; ++i)
        hcFelder->resizeSection(i, fSectionWidths[i]);
    // Needs the new widths, so it comes after both columns are set.
    PlaceAll();
    fLastsxFelderWidth = newWidth;
}
