/*
 * Shows grouped name/value properties in a two-column tree, with a per-row editor and a help label
 * below. The properties live in m_properties, where each id is its index. The tree is cleared and
 * rebuilt from that list on every addGroup, addProperty and setAlphabetic call, so each Property
 * only points at its current item. The delegate reads the row's id, asks the grid which editor to
 * open, and hands the committed text to commit(), which shows it and emits propertyChanged with
 * the old text. A value is drawn bold while it differs from its original, which
 * resetOriginalValues and setOriginalValue move.
 */
#include "tuning/ui/PropertyGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace {

// Set on both columns of property rows only; on group rows this role is invalid, which is how they
// are told apart.
constexpr int IdRole = Qt::UserRole + 1;

// A spin editor whose arrows stay in the row's range but whose typing does not: a range
// on typing would drop the digit that leaves it (300 becomes 30) or put the old value back
// without a word, where the row's rule should say what the range is.
class RowSpinBox : public QSpinBox
{
public:
    RowSpinBox(int stepMin, int stepMax, QWidget* parent)
        : QSpinBox(parent), m_stepMin(stepMin), m_stepMax(stepMax)
    {
        // The range only bounds what can be typed (no sign, up to int max), so typing is never
        // clamped; the arrows use the separate step limits.
        setRange(0, std::numeric_limits<int>::max());
    }

    void stepBy(int steps) override
    {
        // Stepping pulls even an out-of-range typed value back into the row's range: with 1..100
        // and 300 typed, one step down gives clamp(299, 1, 100) = 100.
        setValue(std::clamp(value() + steps, m_stepMin, m_stepMax));
        // Keeps the number selected so the next typing replaces it.
        selectAll();
    }

protected:
    StepEnabled stepEnabled() const override
    {
        // The arrows are enabled against the step limits, not the spin box's own range: at 300
        // with a maximum of 100 only the down arrow is enabled.
        StepEnabled e = StepNone;
        if (value() < m_stepMax)
            e |= StepUpEnabled;
        if (value() > m_stepMin)
            e |= StepDownEnabled;
        return e;
    }

private:
    int m_stepMin;
    int m_stepMax;
};

// Opens the property's own editor in the value column and hands what the user committed
// to the grid instead of writing it into the tree.
class PropertyDelegate : public QStyledItemDelegate
{
public:
    explicit PropertyDelegate(PropertyGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        // Group rows carry no id and get -1; returning nullptr there or in the name column means
        // no editor opens.
        const int id = index.data(IdRole).isValid() ? index.data(IdRole).toInt() : -1;
        if (id < 0 || index.column() != 1)
            return nullptr;
        switch (m_grid->editor(id)) {
        case PropertyGrid::Editor::Choice: {
            auto* box = new QComboBox(parent);
            // The items are read when the editor opens, so a later setOptions takes effect on the
            // next opening.
            box->addItems(m_grid->options(id));
            // A choice is committed the moment it is made, as a drop-down list does, and
            // the list closes: a refused choice must not be committed again on leaving.
            connect(box, &QComboBox::activated, box, [this, box] {
                // createEditor is const, but commitData and closeEditor are signals that must be
                // emitted on a non-const delegate.
                auto* self = const_cast<PropertyDelegate*>(this);
                emit self->commitData(box);
                emit self->closeEditor(box);
            });
            return box;
        }
        case PropertyGrid::Editor::Spin: {
            // The row's spinMin and spinMax become the arrow limits.
            return new RowSpinBox(m_grid->spinMin(id), m_grid->spinMax(id), parent);
        }
        case PropertyGrid::Editor::Typed: {
            auto* edit = new QLineEdit(parent);
            // Accepts up to ten digits or an empty text; signs and decimal points cannot be typed.
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9]{0,10}")), edit));
            return edit;
        }
        }
        // Reached only for an Editor value outside the three handled cases.
        return nullptr;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // Editors start from the shown text, which showValue keeps equal to the property's value.
        const QString text = index.data(Qt::DisplayRole).toString();
        if (auto* box = qobject_cast<QComboBox*>(editor))
            box->setCurrentIndex(box->findText(text));
        else if (auto* spin = qobject_cast<QSpinBox*>(editor))
            spin->setValue(text.toInt());
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(text);
    }

    // The model is never written: the grid's commit decides, and the tree changes only through
    // setValue.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        QString text;
        if (auto* box = qobject_cast<QComboBox*>(editor))
            text = box->currentText();
        else if (auto* spin = qobject_cast<QSpinBox*>(editor))
            text = QString::number(spin->value());
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            text = edit->text();
        m_grid->commit(index.data(IdRole).toInt(), text);
    }

private:
    PropertyGrid* m_grid;
};

// Both strings are escaped so markup in them shows literally; CRLF is replaced before lone CR and
// LF, so "a\r\nb" gives one break, not two.
QString descriptionHtml(const QString& name, const QString& text)
{
    QString body = text.toHtmlEscaped();
    body.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    body.replace(QLatin1Char('\r'), QStringLiteral("<br>"));
    body.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<b>%1</b><br>%2").arg(name.toHtmlEscaped(), body);
}

} // namespace

PropertyGrid::PropertyGrid(QWidget* parent)
    : QWidget(parent), m_tree(new QTreeWidget(this)), m_description(new QLabel(this))
{
    m_tree->setObjectName(QStringLiteral("propertyTree"));
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
    m_tree->header()->hide();
    m_tree->setRootIsDecorated(true);
    m_tree->setAlternatingRowColors(false);
    // The delegate is parented to the grid and calls back into it for editor kinds, options and
    // commits.
    m_tree->setItemDelegate(new PropertyDelegate(this));
    // Any trigger, including a click on a row, opens the editor at once.
    m_tree->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_description->setObjectName(QStringLiteral("propertyDescription"));
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_description->setTextFormat(Qt::RichText);
    m_description->setFrameShape(QFrame::StyledPanel);
    m_description->setMargin(4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_description);
    // Fixes the label height for the default row count before any property exists.
    setDescriptionRows(m_descriptionRows);
    // The help text follows the current row.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { showDescription(); });
}

int PropertyGrid::addGroup(const QString& caption)
{
    m_groups.append(caption);
    // The returned id is the caption's index, which properties use as their group.
    rebuildTree();
    return int(m_groups.size()) - 1;
}

int PropertyGrid::addProperty(int group, const QString& name, const QString& value,
                              const QString& description, Editor editor, const QStringList& options,
                              int spinMin, int spinMax)
{
    Property p;
    p.group = group;
    p.name = name;
    p.value = value;
    // The creation value is the baseline for bold drawing and isModified.
    p.original = value;
    p.description = description;
    p.editor = editor;
    p.options = options;
    p.spinMin = spinMin;
    p.spinMax = spinMax;
    m_properties.append(p);
    rebuildTree();
    return int(m_properties.size()) - 1;
}

void PropertyGrid::rebuildTree()
{
    // Taken before clear() deletes the items, so the same property can be made current again
    // afterwards.
    const int current = idOf(m_tree->currentItem());
    m_tree->clear();
    // The old item pointers are dangling after clear(); nulling them makes showValue skip
    // properties not placed again.
    for (Property& p : m_properties)
        p.item = nullptr;
    const auto addItem = [this](QTreeWidgetItem* parent, int id) {
        Property& p = m_properties[id];
        p.item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        // Both columns carry the id: idOf reads column 0, while the delegate gets the index of
        // column 1.
        p.item->setData(0, IdRole, id);
        p.item->setData(1, IdRole, id);
        // ItemIsEditable is needed for the delegate's editor to open at all.
        p.item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        showValue(id);
    };
    if (m_alphabetic) {
        QList<int> ids;
        for (int id = 0; id < m_properties.size(); ++id)
            ids.append(id);
        // stable_sort keeps creation order among equal names; names compare in the user's locale.
        std::stable_sort(ids.begin(), ids.end(), [this](int a, int b) {
            return m_properties[a].name.localeAwareCompare(m_properties[b].name) < 0;
        });
        for (int id : ids)
            addItem(nullptr, id);
    } else {
        for (int g = 0; g < m_groups.size(); ++g) {
            // Properties whose group is not an existing index get no row in grouped mode, though
            // they appear in alphabetical mode.
            auto* groupItem = new QTreeWidgetItem(m_tree, {m_groups[g]});
            groupItem->setFirstColumnSpanned(true);
            QFont bold = groupItem->font(0);
            bold.setBold(true);
            groupItem->setFont(0, bold);
            // Group rows are not editable and carry no id.
            groupItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            for (int id = 0; id < m_properties.size(); ++id)
                if (m_properties[id].group == g)
                    addItem(groupItem, id);
        }
    }
    m_tree->expandAll();
    // A group row that was current gives -1 and no row is made current.
    if (current >= 0)
        setCurrent(current);
}

void PropertyGrid::showValue(int id)
{
    const Property& p = m_properties[id];
    if (!p.item)
        return;
    p.item->setText(0, p.name);
    p.item->setText(1, p.value);
    p.item->setToolTip(1, p.value);
    QFont font = m_tree->font();
    // Bold compares text: a value edited back to its original "10" is drawn normal again.
    font.setBold(p.value != p.original);
    p.item->setFont(1, font);
}

void PropertyGrid::showDescription()
{
    const int id = idOf(m_tree->currentItem());
    if (id < 0) {
        m_description->clear();
        return;
    }
    m_description->setText(descriptionHtml(m_properties[id].name, m_properties[id].description));
}

QString PropertyGrid::name(int id) const
{
    // QList::value yields a default Property for an unknown id, so the getters return empty text,
    // Typed or 0 instead of failing.
    return m_properties.value(id).name;
}

QString PropertyGrid::value(int id) const
{
    return m_properties.value(id).value;
}

void PropertyGrid::setValue(int id, const QString& text)
{
    if (id < 0 || id >= m_properties.size())
        return;
    m_properties[id].value = text;
    showValue(id);
}

QStringList PropertyGrid::options(int id) const
{
    return m_properties.value(id).options;
}

void PropertyGrid::setOptions(int id, const QStringList& options)
{
    if (id >= 0 && id < m_properties.size())
        m_properties[id].options = options;
}

PropertyGrid::Editor PropertyGrid::editor(int id) const
{
    return m_properties.value(id).editor;
}

int PropertyGrid::spinMin(int id) const
{
    return m_properties.value(id).spinMin;
}

int PropertyGrid::spinMax(int id) const
{
    return m_properties.value(id).spinMax;
}

QString PropertyGrid::description(int id) const
{
    return m_properties.value(id).description;
}

void PropertyGrid::setDescription(int id, const QString& text)
{
    if (id < 0 || id >= m_properties.size())
        return;
    m_properties[id].description = text;
    // The label is refreshed only when the changed property is the current row.
    if (idOf(m_tree->currentItem()) == id)
        showDescription();
}

bool PropertyGrid::isModified(int id) const
{
    return id >= 0 && id < m_properties.size() &&
           m_properties[id].value != m_properties[id].original;
}

void PropertyGrid::resetOriginalValues()
{
    for (int id = 0; id < m_properties.size(); ++id) {
        m_properties[id].original = m_properties[id].value;
        showValue(id);
    }
}

void PropertyGrid::setOriginalValue(int id, const QString& text)
{
    if (id < 0 || id >= m_properties.size())
        return;
    m_properties[id].original = text;
    showValue(id);
}

void PropertyGrid::commit(int id, const QString& text)
{
    // An unchanged text, such as picking the same choice again, emits nothing.
    if (id < 0 || id >= m_properties.size() || text == m_properties[id].value)
        return;
    // The old text is copied before setValue overwrites it, for the signal.
    const QString old = m_properties[id].value;
    setValue(id, text);
    // Emitted after the new text is shown, so a receiver that refuses it can call setValue with
    // the old text.
    emit propertyChanged(id, text, old);
}

void PropertyGrid::setDescriptionRows(int rows)
{
    m_descriptionRows = rows;
    const QMargins m = m_description->contentsMargins();
    // The height fits exactly the given lines plus margins and frame: 10 rows at a line spacing of
    // 16, margin 4 and frame width 1 give 160 + 8 + 2 = 170 pixels.
    m_description->setFixedHeight(rows * m_description->fontMetrics().lineSpacing() + m.top() +
                                  m.bottom() + 2 * m_description->margin() +
                                  2 * m_description->frameWidth());
}

void PropertyGrid::setNameColumnWidth(int width)
{
    // Negative widths are clamped to 0.
    m_tree->header()->resizeSection(0, std::max(width, 0));
}

int PropertyGrid::nameColumnWidth() const
{
    return m_tree->header()->sectionSize(0);
}

void PropertyGrid::expandAll()
{
    m_tree->expandAll();
}

void PropertyGrid::setAlphabetic(bool alphabetic)
{
    // An unchanged mode skips the rebuild, keeping items and the current row as they are.
    if (alphabetic == m_alphabetic)
        return;
    m_alphabetic = alphabetic;
    rebuildTree();
}

QTreeWidgetItem* PropertyGrid::itemOf(int id) const
{
    // Null for unknown ids or a property that has no row in the current layout.
    return id >= 0 && id < m_properties.size() ? m_properties[id].item : nullptr;
}

int PropertyGrid::idOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return -1;
    const QVariant v = item->data(0, IdRole);
    // Group rows have no id data and give -1.
    return v.isValid() ? v.toInt() : -1;
}

void PropertyGrid::setCurrent(int id)
{
    if (QTreeWidgetItem* item = itemOf(id))
        m_tree->setCurrentItem(item);
}
