import QtQuick
import Tovik
// qmllint disable unqualified

// The main window's content: sidebar and screen, the confirmation card, the access
// introduction and the quit question above them, the grain over everything and the
// notices in the corner.
Rectangle {
    id: root

    property AppModel model
    // Asks before quitting during a run; its question is shown here.
    property QuitGuard quitGuard: null
    readonly property bool light: model !== null && model.colorScheme === "light"

    EnvironmentValues.palette: light ? Palettes.light : Palettes.dark
    color: EnvironmentValues.palette.win
    implicitWidth: 1220
    implicitHeight: 812

    // When the control with the keyboard goes away, the keyboard goes to the control
    // nearest to it rather than to nothing.
    FocusKeeper {
        window: root.Window.window
    }

    // The keyboard can rest on an item that is no Tab stop: the spinner standing in for
    // a Scan button while it scans, or a screen's loader for the moment between a
    // control going away and the keeper placing the keyboard. Qt Quick would then start
    // Tab again at the top of the window; it goes on from there instead.
    Keys.onTabPressed: event => stepFocus((event.modifiers & Qt.ShiftModifier) === 0)
    Keys.onBacktabPressed: stepFocus(false)
    function stepFocus(forward) {
        const from = Window.activeFocusItem
        const next = from ? from.nextItemInFocusChain(forward) : null
        if (next)
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }

    Row {
        anchors.fill: parent
        Sidebar {
            id: sidebar
            objectName: "sidebar"
            width: 264
            height: parent.height
            model: root.model
        }
        ContentColumn {
            objectName: "contentColumn"
            width: parent.width - sidebar.width
            height: parent.height
            model: root.model
        }
    }

    // The confirmation card stays loaded after the model's pending kind is cleared
    // until it has faded out.
    Loader {
        id: sheetLayer
        anchors.fill: parent
        readonly property bool wanted: root.model !== null && root.model.sheet !== null && root.model.sheet !== undefined
        property bool fading: false
        active: wanted || fading
        sourceComponent: ConfirmSheet {
            objectName: "confirmSheet"
            model: root.model
            rowLimit: 14
            open: sheetLayer.wanted
            onPresenceChanged: sheetLayer.fading = presence > 0
        }
    }

    Loader {
        anchors.fill: parent
        active: root.model !== null && root.model.showAccessIntro
        sourceComponent: AccessIntro {
            objectName: "accessIntro"
            model: root.model
        }
    }

    // Above every other layer: quitting is asked about whatever else is open.
    Loader {
        id: quitLayer
        anchors.fill: parent
        readonly property bool wanted: root.quitGuard !== null && root.quitGuard.state === QuitGuard.Asking
        property bool fading: false
        active: wanted || fading
        sourceComponent: QuitAlert {
            objectName: "quitAlert"
            guard: root.quitGuard
            open: quitLayer.wanted
            onPresenceChanged: quitLayer.fading = presence > 0
        }
    }

    NoiseOverlay {
        opacity: 0.2
    }

    ListView {
        id: toastStack
        objectName: "toastStack"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        width: 460
        height: Math.min(contentHeight, parent.height - 40)
        spacing: 10
        interactive: false
        verticalLayoutDirection: ListView.TopToBottom
        model: root.model ? root.model.toasts : null
        delegate: Item {
            id: toastRow
            required property string toastId
            required property string kind
            required property string text
            required property string actionTitle
            required property bool hasAction
            width: toastStack.width
            height: toast.implicitHeight
            ToastView {
                id: toast
                anchors.right: parent.right
                width: implicitWidth
                kind: toastRow.kind
                text: toastRow.text
                actionTitle: toastRow.actionTitle
                hasAction: toastRow.hasAction
                onRunAction: root.model.runToastAction(toastRow.toastId)
                onDismiss: root.model.dismissToast(toastRow.toastId)
            }
        }
        add: Transition {
            ParallelAnimation {
                NumberAnimation { property: "x"; from: 80; duration: 350; easing.type: Easing.OutBack; easing.overshoot: 0.6 }
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 250 }
            }
        }
        remove: Transition {
            ParallelAnimation {
                NumberAnimation { property: "x"; to: 80; duration: 250 }
                NumberAnimation { property: "opacity"; to: 0; duration: 250 }
            }
        }
        displaced: Transition {
            NumberAnimation { property: "y"; duration: 350; easing.type: Easing.OutBack; easing.overshoot: 0.6 }
        }
    }
}
