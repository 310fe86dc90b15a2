#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The include direction of the source tree: an `#include "layer/..."` may point down the layer
// order (support < platform < data < link < display, tuning < app < tools) or into its own
// layer; a layer's core never includes a ui/ folder, its own or another's; a ui/ folder may
// include its layer's core and lower layers, core or ui. app and tools are widget layers with
// no core of their own.
namespace IncludeRules {

struct Violation
{
    QString file; // relative to the tree's root
    int line = 0;
    QString include;
    QString reason;
};

// Why `file` (relative to the root, e.g. "display/SheetModel.cpp") may not include `include`
// (as written between the quotes), or nothing when it may. Includes outside the layer
// folders are not ours to judge.
std::optional<QString> problem(const QString& file, const QString& include);

// Every violation in the .h and .cpp files under the layer folders of root.
std::vector<Violation> checkTree(const QString& root);

QString describe(const Violation& v);

} // namespace IncludeRules
