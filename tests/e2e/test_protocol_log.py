# SPDX-License-Identifier: MIT
"""The Wayland protocol log read the same from each libwayland's way of writing it: lines taken
from the program's own logs under libwayland 1.21 (Debian 12), 1.23 (Debian 13) and 1.26
(Debian testing)."""

import unittest

from protocol_log import Object, app_ids, modal_toplevels, parse, toplevels

# Per release: the log's lines, then what differs in what they say: the time of the first, the
# objects' ids in order, the motion's time and x and the buffer's stride. Every release's log holds a line the parser
# must pass over: a discarded event, and Qt's own output on the same stream.
LOGS = {
    "1.21": ("""\
[2505678.097]  -> xdg_surface@18.get_toplevel(new id xdg_toplevel@19)
[2505678.109]  -> xdg_toplevel@19.set_title("tIrMo's JumpyPad")
[2508822.238]  -> xdg_toplevel@34.set_parent(xdg_toplevel@19)
[2506774.675] wl_pointer@3.motion(2832890202, 156.00000000, 200.00000000)
[2509823.422] discarded [unknown]@30.[event 1](0 fd, 12 byte)
[2505731.727]  -> wl_shm_pool@22.create_buffer(new id wl_buffer@24, 0, 215, 326, 860, 0)
[2505734.867] wl_data_device@11.selection(nil)
[2505726.443] wl_keyboard@7.keymap(1, fd 13, 64434)
[2533544.251]  -> xdg_surface@31.get_popup(new id xdg_popup@33, xdg_surface@18, xdg_positioner@32)
""", 2505678.097, (18, 19, 34, 3, 22, 24, 11, 7, 31, 33, 18, 32), (2832890202, 156.0), 860),
    "1.23": ("""\
[2511115.693] {Default Queue}  -> xdg_surface#19.get_toplevel(new id xdg_toplevel#20)
[2511115.712] {Default Queue}  -> xdg_toplevel#20.set_title("tIrMo's JumpyPad")
[2514162.266] {Default Queue}  -> xdg_toplevel#34.set_parent(xdg_toplevel#20)
[2512166.102] {Default Queue} wl_pointer#17.motion(2832895613, 176.00000000, 200.00000000)
[2515163.238] {Default Queue} discarded wl_buffer#38.release()
[2511121.571] {Default Queue}  -> wl_shm_pool#21.create_buffer(new id wl_buffer#22, 0, 215, 326, 860, 0)
[2511124.291] {Default Queue} wl_data_device#11.selection(nil)
[2511116.481] {Default Queue} wl_keyboard#16.keymap(1, fd 13, 64754)
[2536756.511] {Default Queue}  -> xdg_surface#29.get_popup(new id xdg_popup#31, xdg_surface#19, xdg_positioner#30)
""", 2511115.693, (19, 20, 34, 17, 21, 22, 11, 16, 29, 31, 19, 30), (2832895613, 176.0), 860),
    "1.26": ("""\
[16:20:29.649013] {Default Queue}  -> xdg_surface#20.get_toplevel(new id xdg_toplevel#21)
[16:20:29.649035] {Default Queue}  -> xdg_toplevel#21.set_title("tIrMo's JumpyPad")
[16:20:32.717712] {Default Queue}  -> xdg_toplevel#34.set_parent(xdg_toplevel#21)
[16:20:30.703360] {Default Queue} wl_pointer#17.motion(2832900974, 176.00000000, 200.00000000)
qt.accessibility.atspi: AtSpiAdaptor::applicationInterface does not implement "GetApplicationBusAddress" "/org/a11y/atspi/accessible/root"
[16:20:29.654511] {Default Queue}  -> wl_shm_pool#22.create_buffer(new id wl_buffer#19, 0, 215, 326, 1024, 0)
[16:20:29.657706] {Default Queue} wl_data_device#11.selection(nil)
[16:20:29.649685] {Default Queue} wl_keyboard#16.keymap(1, fd 11, 35412)
[16:20:53.101666] {Default Queue}  -> xdg_surface#30.get_popup(new id xdg_popup#32, xdg_surface#20, xdg_positioner#31)
""", (16 * 3600 + 20 * 60 + 29.649013) * 1000, (20, 21, 34, 17, 22, 19, 11, 16, 30, 32, 20, 31),
             (2832900974, 176.0), 1024),
}


class ProtocolLogTest(unittest.TestCase):
    def test_each_release_reads_the_same(self):
        for release, (text, first_time, ids, (motion_time, motion_x), stride) in LOGS.items():
            with self.subTest(libwayland=release):
                (surface, toplevel, box, pointer, pool, buffer, device, keyboard, popup_surface,
                 popup, popup_parent, positioner) = ids
                messages = parse(text.splitlines())
                self.assertEqual([m.index for m in messages], [0, 1, 2, 3, 5, 6, 7, 8])
                self.assertEqual(
                    [m[2:] for m in messages],
                    [(True, "xdg_surface", surface, "get_toplevel",
                      (Object("xdg_toplevel", toplevel),)),
                     (True, "xdg_toplevel", toplevel, "set_title", ("tIrMo's JumpyPad",)),
                     (True, "xdg_toplevel", box, "set_parent",
                      (Object("xdg_toplevel", toplevel),)),
                     (False, "wl_pointer", pointer, "motion", (motion_time, motion_x, 200.0)),
                     (True, "wl_shm_pool", pool, "create_buffer",
                      (Object("wl_buffer", buffer), 0, 215, 326, stride, 0)),
                     (False, "wl_data_device", device, "selection", (None,)),
                     (False, "wl_keyboard", keyboard, "keymap",
                      (1, messages[6].arguments[1], messages[6].arguments[2])),
                     (True, "xdg_surface", popup_surface, "get_popup",
                      (Object("xdg_popup", popup), Object("xdg_surface", popup_parent),
                       Object("xdg_positioner", positioner)))])
                self.assertEqual(messages[6].arguments[1][:3], "fd ")
                self.assertAlmostEqual(messages[0].time, first_time, places=3)
                self.assertEqual(toplevels(messages), {toplevel: ("tIrMo's JumpyPad", None)})

    def test_times_in_milliseconds(self):
        monotonic = parse(["[2505678.097]  -> wl_display@1.sync(new id wl_callback@3)",
                           "[2506478.597] wl_callback@3.done(52)"])
        self.assertAlmostEqual(monotonic[1].time - monotonic[0].time, 800.5, places=3)
        # The wall clock's time of day runs on across midnight.
        wall = parse(["[23:59:59.900000] {Default Queue}  -> wl_display#1.sync(new id wl_callback#3)",
                      "[00:00:00.700000] {Display Queue} wl_callback#3.done(52)"])
        self.assertAlmostEqual(wall[1].time - wall[0].time, 800.0, places=3)

    def test_box_and_its_parent(self):
        lines = ["[2505678.097]  -> xdg_surface@18.get_toplevel(new id xdg_toplevel@19)",
                 '[2505678.109]  -> xdg_toplevel@19.set_title("tIrMo\'s JumpyPad")',
                 "[2508822.230]  -> xdg_surface@33.get_toplevel(new id xdg_toplevel@34)",
                 "[2508822.238]  -> xdg_toplevel@34.set_parent(xdg_toplevel@19)",
                 '[2508822.248]  -> xdg_toplevel@34.set_title("Information")',
                 # An event of the same name says nothing of what the client asked for.
                 '[2508822.300] xdg_toplevel@34.set_title("not a request")']
        self.assertEqual(toplevels(parse(lines)),
                         {19: ("tIrMo's JumpyPad", None), 34: ("Information", 19)})

    def test_app_id_of_each_toplevel(self):
        lines = ["[2505678.097]  -> xdg_surface@18.get_toplevel(new id xdg_toplevel@19)",
                 '[2505678.101]  -> xdg_toplevel@19.set_app_id("jumpypad")',
                 '[2505678.105]  -> xdg_toplevel@19.set_app_id("org.quirkforge.jumpypad")',
                 "[2508822.230]  -> xdg_surface@33.get_toplevel(new id xdg_toplevel@34)",
                 '[2508822.300] xdg_toplevel@34.set_app_id("not a request")',
                 "[2508822.400]  -> xdg_surface@40.get_toplevel(new id xdg_toplevel@41)",
                 '[2508822.410]  -> xdg_toplevel@41.set_app_id("")']
        self.assertEqual(app_ids(parse(lines)),
                         {19: "org.quirkforge.jumpypad", 34: None, 41: ""})

    def test_modal_boxes(self):
        lines = ["[2508822.230]  -> xdg_surface@33.get_toplevel(new id xdg_toplevel@34)",
                 "[2508822.240]  -> xdg_wm_dialog_v1@40.get_xdg_dialog(new id xdg_dialog_v1@41, "
                 "xdg_toplevel@34)",
                 "[2508822.241]  -> xdg_dialog_v1@41.set_modal()",
                 "[2508822.250]  -> xdg_surface@35.get_toplevel(new id xdg_toplevel@36)",
                 "[2508822.260]  -> xdg_wm_dialog_v1@40.get_xdg_dialog(new id xdg_dialog_v1@42, "
                 "xdg_toplevel@36)",
                 "[2508822.261]  -> xdg_dialog_v1@42.set_modal()",
                 "[2508822.262]  -> xdg_dialog_v1@42.unset_modal()"]
        self.assertEqual(modal_toplevels(parse(lines)), {34})


if __name__ == "__main__":
    unittest.main()
