#include "category.h"

// Adds up the byte counts of all of a category's folders.
qint64 Category::total() const
{
    qint64 sum = 0;
    for (const CatPath &path : paths)
        sum += path.b;
    return sum;
}
