#pragma once

#include <QString>

// A byte count in decimal units ("999 bytes", "1 KB", "1.2 MB", "2.00 GB"), rounded
// as printf rounds and always with "." as the decimal separator.
QString formatBytes(qint64 bytes);
