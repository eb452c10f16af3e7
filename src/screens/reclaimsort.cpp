/*
 * Orders the Clean, Purge and Installers lists through one stable-sort template. Each wrapper
 * tells the template how to read an item's size, name and age. The template takes its list by
 * value and returns the sorted copy, so the caller's list is left as it was.
 */
#include "screens/reclaimsort.h"

#include "screens/namecompare.h"

#include <algorithm>

namespace {

const QString nameKey = QStringLiteral("Name");
const QString oldestKey = QStringLiteral("Oldest first");

// ageOf is null for lists that offer no "Oldest first"; the key then sorts by size.
template <typename T, typename Size, typename Name, typename Age>
QList<T> stableSorted(QList<T> items, const QString &key, Size sizeOf, Name nameOf, Age ageOf)
{
    // NameCompare decides the order for "Name", so the rules for case and digits live there.
    if (key == nameKey) {
        const NameCompare byName;
        std::stable_sort(items.begin(), items.end(),
                         [&](const T &a, const T &b) { return byName(nameOf(a), nameOf(b)); });
    } else if (key == oldestKey && ageOf) {
        // Larger age comes first: ages 3, 40 and 12 sort as 40, 12, 3.
        std::stable_sort(items.begin(), items.end(),
                         [&](const T &a, const T &b) { return ageOf(a) > ageOf(b); });
    } else {
        // The empty key, "Largest first" and any unknown key all land here, sorting by descending
        // size, with ties keeping the model's order.
        std::stable_sort(items.begin(), items.end(),
                         [&](const T &a, const T &b) { return sizeOf(a) > sizeOf(b); });
    }
    return items;
}

} // namespace

QString sortLabel(const QString &storedKey)
{
    // The empty-key label matches the size order that stableSorted falls back to for an empty key.
    return storedKey.isEmpty() ? QStringLiteral("Largest first") : storedKey;
}

QList<Category> sortedCategories(const QList<Category> &categories, const QString &key)
{
    // A null age function makes the template's "Oldest first" test fail, so categories sort by
    // size for that key.
    return stableSorted(
        categories, key, [](const Category &c) { return c.total(); },
        [](const Category &c) -> const QString & { return c.name; },
        static_cast<int (*)(const Category &)>(nullptr));
}

QList<Project> sortedProjects(const QList<Project> &projects, const QString &key)
{
    // The unary plus turns the captureless lambda into a function pointer, so the template's null
    // test on ageOf compiles and passes.
    return stableSorted(
        projects, key, [](const Project &p) { return p.b; },
        [](const Project &p) { return p.artifact(); },
        +[](const Project &p) { return p.age; });
}

QList<InstallerItem> sortedInstallers(const QList<InstallerItem> &items, const QString &key)
{
    return stableSorted(
        items, key, [](const InstallerItem &i) { return i.b; },
        [](const InstallerItem &i) -> const QString & { return i.name; },
        +[](const InstallerItem &i) { return i.age; });
}
