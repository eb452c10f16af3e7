import QtQml

// How a PillButton is filled: accent, neutral or destructive.
QtObject {
    enum Role { Accent, Neutral, Destructive }
}
