#!/usr/bin/env python3
"""Plays the game tables through the run rules and prints how each level goes.

Two players are simulated on a fresh save, level after level:
  - the "holder" holds until the run ends; a failed run still pays for its
    footsteps, and between runs it buys the cheapest upgrade it can afford;
  - the "rester" (the scenario runner's autoplay) holds while stamina is above a
    third of the maximum and rests until it is full again.
Usage: tools/balance_sim.py [content/resources/Data/GameData.json]
"""
import json
import math
import sys

FOOTSTEP = 0.5      # metres per footstep
MIN_STEP_GAP = 0.15  # seconds between recorded footsteps
DT = 1.0 / 60.0
MAX_REDUCE = 0.15   # maximum stamina lost per recorded footstep
MIN_SPEED_RATIO = 0.1  # a team too weak for its car crawls at this share of its pace


class Save:
    def __init__(self, gd):
        self.gd = gd
        self.kinds = {a["id"]: a for a in gd["animals"]}
        self.order = [a["id"] for a in gd["animals"]]
        self.money = 0
        self.count_level = self.earn_level = self.stamina_level = 1
        self.kind = gd["player"]["startAnimal"]
        self.count = 1

    def added(self, table, level):
        return sum(r["upgradeValue"] for r in self.gd[table][: max(0, level - 1)])

    def offer(self, table, level):
        rows = self.gd[table]
        return rows[level - 1] if level < len(rows) else None

    def count_offer(self):
        row = self.offer("upgradeCountTable", self.count_level)
        k = self.kinds[self.kind]
        if row and (self.count < k["maxCount"] or k["switchId"] in self.kinds):
            return row
        return None

    def buy_cheapest(self):
        offers = []
        c = self.count_offer()
        if c:
            offers.append((c["upgradeCost"], "count", c))
        for name, table, lvl in (("earn", "upgradeEarnTable", self.earn_level),
                                 ("stamina", "upgradeStaminaTable", self.stamina_level)):
            r = self.offer(table, lvl)
            if r:
                offers.append((r["upgradeCost"], name, r))
        offers.sort(key=lambda o: o[0])
        for cost, name, row in offers:
            if cost <= self.money:
                self.money -= cost
                if name == "count":
                    self.count += row["upgradeValue"]
                    k = self.kinds[self.kind]
                    if self.count > k["maxCount"] and k["switchId"] in self.kinds:
                        self.kind = k["switchId"]
                        self.count = 1
                    self.count_level += 1
                elif name == "earn":
                    self.earn_level += 1
                else:
                    self.stamina_level += 1
                return name
        return None

    def team(self, level):
        k = self.kinds[self.kind]
        car = {w["id"]: w for w in self.gd["weights"]}[level["weightId"]]
        n = float(self.count)
        c = k["countK"] / n
        r = car["resistance"]
        return {
            "speed": max(k["speed"] - r * k["slowDownK"] * c, k["speed"] * MIN_SPEED_RATIO),
            "drain": c * r * k["consumeK"],
            "stamina": k["stamina"] + self.added("upgradeStaminaTable", self.stamina_level),
            "earning": k["earning"] + self.added("upgradeEarnTable", self.earn_level),
            "restore": k["restoreSpeed"],
        }


def run(save, level, rest, best):
    """One run; returns (completed, distance, money earned, holds, seconds)."""
    t = save.team(level)
    length = level["runwayLength"]
    stamina = maxs = t["stamina"]
    floor = 0.3 * t["stamina"]
    dist = progress = 0.0
    earned = holds = 0
    secs = 0.0
    last_step = -1.0
    holding = False
    reward_paid = best <= 0
    while secs < 3600:
        secs += DT
        if not holding:
            if not rest or stamina >= maxs - 1e-6:
                holding = True
                holds += 1
            else:
                stamina = min(maxs, stamina + t["restore"] * DT)
                continue
        progress += t["speed"] * DT
        if progress >= FOOTSTEP and secs - last_step >= MIN_STEP_GAP:
            dist += progress
            progress = 0.0
            last_step = secs
            earned += t["earning"]
            maxs = max(floor, maxs - MAX_REDUCE)
        elif progress >= FOOTSTEP:
            pass
        if not reward_paid and dist + progress >= best:
            reward_paid = True
            earned += 50  # the best-distance line pays 50
        if dist + progress >= length:
            return True, float(length), earned, holds, secs
        stamina -= t["drain"] * DT
        if stamina <= 0:
            return False, dist, earned, holds, secs
        if rest and stamina < maxs / 3.0:
            holding = False
    return False, dist, earned, holds, secs


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "content/resources/Data/GameData.json"
    with open(path, encoding="utf-8") as f:
        gd = json.load(f)
    for label, rest in (("holder (holds to the end, buys between runs)", False),
                        ("rester (holds above a third, rests to full)", True)):
        print(label)
        print(" level  runway  car  kind  n  speed  drain  runs  holds  money-after")
        print(" (kind, n, speed and drain as the level is first played)")
        save = Save(gd)
        best = {}
        for lv in gd["levels"]:
            runs = holds_total = 0
            t = save.team(lv)
            kind, n = save.kind, save.count
            while True:
                runs += 1
                done, d, earned, holds, _ = run(save, lv, rest, best.get(lv["id"], 0.0))
                holds_total += holds
                save.money += earned
                best[lv["id"]] = max(best.get(lv["id"], 0.0), d)
                while save.buy_cheapest():
                    pass
                if done or runs > 40:
                    break
            print(f" {lv['id']:5d} {lv['runwayLength']:7d} {lv['weightId']:4d} {kind:5d} "
                  f"{n:2d} {t['speed']:6.2f} {t['drain']:6.2f} {runs:5d} {holds_total:6d} "
                  f"{save.money:11d}")
        print()


if __name__ == "__main__":
    main()
