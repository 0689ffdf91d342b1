"""Queries from several threads at once answer as a single thread does."""
from concurrent.futures import ThreadPoolExecutor

import kalvo

TARGETS = ("56Fe", "87Sr", "40Ar", "58Ni", "112Cd", "208Pb")
ROUNDS = 5


def answers(data):
    return [
        (data.isotopes(target.lstrip("0123456789")), data.interferences(target, resolution=3000))
        for target in TARGETS
    ]


def test_one_shared_elements_and_one_each():
    with kalvo.Elements.read() as shared:
        expected = answers(shared)

        def on_shared(_):
            return [answers(shared) for _ in range(ROUNDS)]

        def on_own(_):
            with kalvo.Elements.read() as own:
                return [answers(own) for _ in range(ROUNDS)]

        with ThreadPoolExecutor(max_workers=8) as pool:
            # Both kinds submitted before any is awaited, so they overlap.
            futures = [pool.submit(on_shared, i) for i in range(4)] + [pool.submit(on_own, i) for i in range(4)]
            runs = [future.result() for future in futures]
    assert all(run == expected for rounds in runs for run in rounds)
