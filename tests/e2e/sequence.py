# SPDX-License-Identifier: MIT
"""The program's random sequence, worked out from the generator's definition."""


class Sequence:
    def __init__(self):
        self.state = 0

    def draw(self, bound):
        self.state = (self.state * 134775813 + 1) % 2**32
        return self.state * bound >> 32

    def jump(self):
        """(dx, dy) of one jump: the vertical step is drawn first."""
        dy = self.draw(23) - 11
        dx = self.draw(23) - 11
        return dx, dy

    def colour(self):
        return self.draw(255), self.draw(255), self.draw(255)
