#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// Our property grid: groups of named properties in a two-column tree (name, value), an
// editor per property (a choice list, a number with spin buttons, or a typed number) and a
// description area below that shows the current property's help text. Values whose text
// differs from the one they were created with are drawn bold. The grid never decides
// whether a new value is right: it reports each committed text and the owner sets the
// value it wants shown.
class PropertyGrid : public QWidget
{
    Q_OBJECT

public:
    enum class Editor
    {
        Choice,
        Spin,
        Typed
    };

    explicit PropertyGrid(QWidget* parent = nullptr);

    // Building. Ids count from 0 in the order of creation.
    int addGroup(const QString& caption);
    int addProperty(int group, const QString& name, const QString& value,
                    const QString& description, Editor editor, const QStringList& options = {},
                    int spinMin = 0, int spinMax = 0);

    QString name(int id) const;
    QString value(int id) const;
    void setValue(int id, const QString& text); // shown as it is; no change is reported
    QStringList options(int id) const;
    void setOptions(int id, const QStringList& options);
    Editor editor(int id) const;
    int spinMin(int id) const;
    int spinMax(int id) const;
    QString description(int id) const;
    void setDescription(int id, const QString& text);
    bool isModified(int id) const;
    // The values shown now become the ones modifications are measured against.
    void resetOriginalValues();
    // What one property's modification is measured against (a value the program changed
    // shows as changed from what it was).
    void setOriginalValue(int id, const QString& text);

    // The editors hand the committed text here; a text equal to the shown value is no
    // change. Emits propertyChanged with the new text shown; the owner may set it back.
    void commit(int id, const QString& text);

    // Layout.
    void setDescriptionRows(int rows);
    int descriptionRows() const { return m_descriptionRows; }
    void setNameColumnWidth(int width);
    int nameColumnWidth() const;
    void expandAll();
    // Alphabetical display lists the properties by name without their groups.
    void setAlphabetic(bool alphabetic);
    bool isAlphabetic() const { return m_alphabetic; }

    QTreeWidget* tree() const { return m_tree; }
    QLabel* descriptionArea() const { return m_description; }
    QTreeWidgetItem* itemOf(int id) const;
    // Property id of a tree item, -1 for group rows.
    int idOf(const QTreeWidgetItem* item) const;
    void setCurrent(int id);

signals:
    void propertyChanged(int id, const QString& text, const QString& oldText);

private:
    struct Property
    {
        int group = 0;
        QString name;
        QString value;
        QString original;
        QString description;
        Editor editor = Editor::Typed;
        QStringList options;
        int spinMin = 0;
        int spinMax = 0;
        QTreeWidgetItem* item = nullptr;
    };

    void rebuildTree();
    void showValue(int id);
    void showDescription();

    QTreeWidget* m_tree;
    QLabel* m_description;
    QStringList m_groups;
    QList<Property> m_properties;
    int m_descriptionRows = 10;
    bool m_alphabetic = false;
};
