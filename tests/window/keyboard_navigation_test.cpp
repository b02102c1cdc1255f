// SPDX-License-Identifier: MIT
#include <QPushButton>
#include <QTest>

#include "keyboard_navigation.h"

// The order the keyboard visits a container's controls in: by their TabOrder property, the
// layout's order among equal ones, and without the controls that carry none.
class KeyboardNavigationTest : public QObject {
    Q_OBJECT

private slots:
    void tabOrder_data() {
        QTest::addColumn<QList<int>>("orders");  // each control's, in the layout; -1: none
        QTest::addColumn<QString>("visited");    // the controls by their place in the layout,
                                                 // in base 36
        QTest::newRow("in the layout's order") << QList<int>{0, 1, 2} << "012";
        QTest::newRow("reversed") << QList<int>{2, 1, 0} << "210";
        QTest::newRow("mixed") << QList<int>{3, 0, 2, 1} << "1320";
        QTest::newRow("equal orders") << QList<int>{1, 0, 1, 0} << "1302";
        QTest::newRow("without an order") << QList<int>{1, -1, 0} << "20";
        // Enough controls that a sort which does not keep equals in order would show it.
        QTest::newRow("many equal orders")
            << QList<int>{1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}
            << "13579bdfhjln02468acegikm";
    }

    void tabOrder() {
        QFETCH(QList<int>, orders);
        QFETCH(QString, visited);
        QWidget container;
        for (qsizetype place = 0; place < orders.size(); ++place) {
            auto* control = new QPushButton(&container);
            control->setObjectName(QString::number(place, 36));
            if (orders[place] >= 0) {
                control->setProperty("TabOrder", orders[place]);
            }
        }
        const KeyboardNavigation navigation(container);
        QString order;
        for (const QWidget* control : navigation.TabOrder()) {
            order += control->objectName();
        }
        QCOMPARE(order, visited);
    }
};

QTEST_MAIN(KeyboardNavigationTest)
#include "keyboard_navigation_test.moc"
