#!/usr/bin/env bash
echo "stress: not built yet" >&2
exit 1
